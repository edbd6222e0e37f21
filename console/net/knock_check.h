// The host's first look at every datagram, before ENet makes anything of it.
//
// A datagram that names no connection of the host can only be a connect request. It goes on
// to ENet only when its request carries the code's tag for its connection number
// (KnockTag), and only from the address and port it first came from: ENet sends a request
// again until it is answered, while a copy from anywhere else is a replay. Everything else
// that names no connection is dropped unanswered. So a stranger without the code costs the
// host one hash a datagram, gets no byte back and holds no place, whatever it sends and from
// whichever address, the guest's own included; and the host's limits per address meter only
// peers that know the code. Datagrams for a connection go on to ENet, which takes them only
// from that connection's address and port, in its session.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "console/net/join_code.h"

namespace console::net {

class KnockCheck {
 public:
  explicit KnockCheck(const DoorKey& door) : knock_(KnockKeyOf(door)) {}
  // True when ENet may have the datagram.
  bool Admits(const std::uint8_t* data, std::size_t size, const ENetAddress& from);
  // Datagrams dropped so far: without the tag, or replayed from elsewhere.
  long Dropped() const { return dropped_; }

 private:
  KnockKey knock_;
  long dropped_ = 0;
  // The connection numbers of the requests let through, and where each came from. Only a
  // peer with the code adds one, so the table holds few; a bound keeps it small all the same.
  std::unordered_map<std::uint32_t, ENetAddress> seen_;
  std::deque<std::uint32_t> seenInOrder_;
};

// ENet's intercept of `host` runs the check on every datagram that comes to it; until
// LeaveKnockCheck, the check must live.
void UseKnockCheck(ENetHost* host, KnockCheck* check);
void LeaveKnockCheck(ENetHost* host);

}  // namespace console::net
