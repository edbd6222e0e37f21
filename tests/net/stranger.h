// Strangers at a host's door: they speak ENet, from addresses of their own on the loopback
// network (every 127.x.y.z is this machine), but not the game unless a test makes them.
// Given the key of a code's tag they knock as a peer that knows the code does, and get
// past the host's first look (as one who has the code and misbehaves); without it they
// get no answer at all.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/net/join_code.h"

namespace strangers {

double Seconds();

// Connections from one address, each of which a test drives by hand.
class Stranger {
 public:
  Stranger(const std::string& from, std::uint16_t port, std::size_t most = 16,
           std::optional<console::net::KnockKey> knock = {});
  ~Stranger();
  Stranger(const Stranger&) = delete;
  Stranger& operator=(const Stranger&) = delete;

  // Opens a connection and carries the handshake through; its number, or -1 when the host
  // did not answer within `seconds`.
  int Open(double seconds = 30);
  void Send(int which, const std::vector<std::uint8_t>& bytes);
  void Close(int which);
  // Keeps every connection going (acknowledging, answering pings) for `seconds`.
  void Service(double seconds);
  // Services until connection `which` holds `count` messages or is dropped; true when it
  // holds them.
  bool AwaitMessages(int which, std::size_t count, double seconds = 30);
  // Services until the host drops connection `which`; true when it did.
  bool AwaitDrop(int which, double seconds = 30);
  bool Connected(int which) const { return links_[static_cast<std::size_t>(which)].connected; }
  const std::vector<std::vector<std::uint8_t>>& Received(int which) const {
    return links_[static_cast<std::size_t>(which)].received;
  }
  // The reason of the host's refusal on that connection, 0 when it sent none.
  int RefusalOn(int which) const;
  // One step of a flood, without waiting: takes what came, then opens connections until
  // `open` are open or opening; it answers nothing. The connections it opened.
  int Crowd(int open);
  // Gives up every connection still opening, so the next Crowd opens them anew.
  void GiveUpOpening();
  // What went out and came back on all its connections: datagrams and bytes.
  void Traffic(long& sentDatagrams, long& sentBytes, long& receivedBytes) const;

 private:
  struct Link {
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool opening = false;
    std::vector<std::vector<std::uint8_t>> received;
  };
  void Note(const ENetEvent& event);
  ENetPeer* Connect();
  ENetHost* client_ = nullptr;
  ENetAddress host_{};
  std::optional<console::net::KnockKey> knock_;
  std::vector<Link> links_;
};

// Bare connect requests from one address: each starts ENet's handshake and never answers
// the host's reply, as a stranger who only wants to hold the host's places would.
class Knocker {
 public:
  Knocker(const std::string& from, std::uint16_t port, std::size_t most = 64,
          std::optional<console::net::KnockKey> knock = {});
  ~Knocker();
  Knocker(const Knocker&) = delete;
  Knocker& operator=(const Knocker&) = delete;
  void Knock(int times);
  // Reads what the host sent back to any of the knockers, until `until` (on Seconds()):
  // counts the datagrams and their bytes, and keeps when the last came.
  static void Replies(const std::vector<Knocker*>& knockers, double until, long& datagrams, long& bytes,
                      double& last);

 private:
  ENetHost* client_ = nullptr;
  ENetAddress host_{};
  std::optional<console::net::KnockKey> knock_;
};

// Strangers from 127.0.0.FIRST to 127.0.0.LAST crowd the host's door until `until` (on
// Seconds()) or until `stop` is set: each keeps `open` connections open that never answer,
// opening another as soon as one is dropped, and sends `knocks` bare connect requests a
// round, all with the code's tag when `knock` is given. Returns the connections opened.
long Flood(std::uint16_t port, int first, int last, int open, int knocks, double until, const std::atomic<bool>& stop,
           std::optional<console::net::KnockKey> knock = {});

// A connect request as ENet's first datagram carries it, made by hand: connection number
// `number`, `tag` where the code's tag goes.
std::vector<std::uint8_t> ConnectRequest(std::uint32_t number, std::uint32_t tag);

// Raw datagrams from one address at a set rate, as fast as a stranger's line may send them.
class Sprayer {
 public:
  explicit Sprayer(const std::string& from);
  ~Sprayer();
  Sprayer(const Sprayer&) = delete;
  Sprayer& operator=(const Sprayer&) = delete;
  // Sends what `next` makes, `bytesPerSecond` in all, to the host's port until `stop` is
  // set; the datagrams and bytes it sent.
  void Spray(std::uint16_t port, double bytesPerSecond, const std::function<std::vector<std::uint8_t>()>& next,
             const std::atomic<bool>& stop, long& datagrams, long& bytes);
  // Reads what came back to its socket so far: datagrams and bytes.
  void Replies(long& datagrams, long& bytes);

 private:
  int socket_ = -1;
};

// What strangers without the code do from one address, the guest's, while it joins; up to a
// megabyte a second.
enum class Attack {
  SilentPeers,    // connections that never answer, opened again and again
  BareRequests,   // connect requests without the tag, at a megabyte a second
  CopiedRequest,  // one request of a peer that knows the code, sent again from other ports
  WrongCodes,     // guests with a wrong code, joining again and again
};
inline constexpr Attack Attacks[] = {Attack::SilentPeers, Attack::BareRequests, Attack::CopiedRequest,
                                     Attack::WrongCodes};
const char* AttackName(Attack attack);
// What an attack sent (datagrams and bytes, where it knows them) and the bytes that came
// back to it.
struct AttackTally {
  long datagrams = 0;
  long bytes = 0;
  long answered = 0;
};
// Runs `attack` from `from` against the host's port until `stop`; `knock` is the code's
// tag key, which only the copied request has a use for (a request it saw go by).
void RunAttack(Attack attack, const std::string& from, std::uint16_t port, const console::net::KnockKey& knock,
               const std::atomic<bool>& stop, AttackTally& tally);

}  // namespace strangers
