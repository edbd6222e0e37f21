// Strangers at a host's door: they speak ENet, from addresses of their own on the loopback
// network (every 127.x.y.z is this machine), but not the game unless a test makes them.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace strangers {

double Seconds();

// Connections from one address, each of which a test drives by hand.
class Stranger {
 public:
  Stranger(const std::string& from, std::uint16_t port, std::size_t most = 16);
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

 private:
  struct Link {
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool opening = false;
    std::vector<std::vector<std::uint8_t>> received;
  };
  void Note(const ENetEvent& event);
  ENetHost* client_ = nullptr;
  ENetAddress host_{};
  std::vector<Link> links_;
};

// Bare connect requests from one address: each starts ENet's handshake and never answers
// the host's reply, as a stranger who only wants to hold the host's places would.
class Knocker {
 public:
  Knocker(const std::string& from, std::uint16_t port, std::size_t most = 64);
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
};

// Strangers from 127.0.0.FIRST to 127.0.0.LAST crowd the host's door until `until` (on
// Seconds()) or until `stop` is set: each keeps `open` connections open that never answer,
// opening another as soon as one is dropped, and sends `knocks` bare connect requests a
// round. Returns the connections opened.
long Flood(std::uint16_t port, int first, int last, int open, int knocks, double until, const std::atomic<bool>& stop);

}  // namespace strangers
