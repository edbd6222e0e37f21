#include "net/stranger.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <stdexcept>
#include <string>

#include "console/net/net_message.h"

namespace strangers {

// Runs on the steady clock, so a change of the wall clock cannot shorten or stretch a deadline.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

// Port 0 lets the system pick a free port, so several clients can share one address. The caller
// owns the result and must destroy it.
ENetHost* ClientAt(const std::string& from, std::size_t most) {
  // ENet is started once per process and the outcome kept: after a failure each later call throws
  // again without another try.
  static const bool started = enet_initialize() == 0;
  if (!started) throw std::runtime_error("ENet would not start");
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, from.c_str()) != 0) throw std::runtime_error("not an address: " + from);
  address.port = 0;
  ENetHost* client = enet_host_create(&address, most, 1, 0, 0);
  if (client == nullptr) throw std::runtime_error("cannot open a socket on " + from);
  return client;
}

ENetAddress HostAt(std::uint16_t port) {
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  return address;
}

}  // namespace

Stranger::Stranger(const std::string& from, std::uint16_t port, std::size_t most)
    : client_(ClientAt(from, most)), host_(HostAt(port)) {}

// The peers belong to the ENet host, so the pointers in links_ are dead after this.
Stranger::~Stranger() { enet_host_destroy(client_); }

int Stranger::Open(double seconds) {
  ENetPeer* peer = enet_host_connect(client_, &host_, 1, 0);
  if (peer == nullptr) return -1;
  links_.push_back({peer, false, true, {}});
  const int which = static_cast<int>(links_.size()) - 1;
  ENetEvent event;
  // Servicing in slices of 10 ms lets the deadline be checked between them. On a timeout the link
  // stays in links_, so the numbers of later links still match their places.
  for (const double end = Seconds() + seconds; Seconds() < end && !Connected(which);) {
    if (enet_host_service(client_, &event, 10) > 0) Note(event);
  }
  return Connected(which) ? which : -1;
}

void Stranger::Send(int which, const std::vector<std::uint8_t>& bytes) {
  ENetPeer* peer = links_[static_cast<std::size_t>(which)].peer;
  // ENet copies the bytes into the packet, so the caller's vector may go at once.
  enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  enet_host_flush(client_);
}

void Stranger::Close(int which) {
  Link& link = links_[static_cast<std::size_t>(which)];
  if (!link.connected) return;
  // This form of disconnect raises no local event, so Note never hears of it and the flag has to
  // be cleared by hand.
  enet_peer_disconnect_now(link.peer, 0);
  link.connected = false;
}

void Stranger::Service(double seconds) {
  ENetEvent event;
  for (const double end = Seconds() + seconds; Seconds() < end;) {
    if (enet_host_service(client_, &event, 10) > 0) Note(event);
  }
}

bool Stranger::AwaitMessages(int which, std::size_t count, double seconds) {
  ENetEvent event;
  for (const double end = Seconds() + seconds; Seconds() < end;) {
    // Checked before servicing, so messages already held count without a wait. The final count
    // decides, even when the host dropped the link after sending enough.
    if (Received(which).size() >= count || !Connected(which)) break;
    if (enet_host_service(client_, &event, 10) > 0) Note(event);
  }
  return Received(which).size() >= count;
}

bool Stranger::AwaitDrop(int which, double seconds) {
  ENetEvent event;
  for (const double end = Seconds() + seconds; Seconds() < end && Connected(which);) {
    if (enet_host_service(client_, &event, 10) > 0) Note(event);
  }
  return !Connected(which);
}

// Messages that do not decode are skipped, and the first refusal among those received gives the
// answer. It services nothing, so the message must have been awaited before.
int Stranger::RefusalOn(int which) const {
  using namespace console::net;
  for (const auto& bytes : Received(which)) {
    Decoded decoded;
    std::string error;
    if (!Decode(bytes.data(), bytes.size(), MaxHostMessageBytes, decoded, error)) continue;
    if (const Refused* refused = std::get_if<Refused>(&decoded.message)) return static_cast<int>(refused->reason);
  }
  return 0;
}

int Stranger::Crowd(int open) {
  ENetEvent event;
  while (enet_host_service(client_, &event, 0) > 0) Note(event);
  int going = 0;
  // Links still in their handshake count too; otherwise each round would open the full number
  // again. With 3 going and `open` 5, two are opened and 2 is returned.
  for (const Link& link : links_) going += link.connected || link.opening ? 1 : 0;
  int opened = 0;
  for (; going < open; ++going, ++opened) {
    ENetPeer* peer = enet_host_connect(client_, &host_, 1, 0);
    if (peer == nullptr) break;
    links_.push_back({peer, false, true, {}});
  }
  // Only the links still going are worth keeping.
  if (links_.size() > 256) {
    // Erasing shifts the places of the links behind, so numbers handed out by Open no longer hold
    // after this.
    std::erase_if(links_, [](const Link& link) { return !link.connected && !link.opening; });
  }
  enet_host_flush(client_);
  return opened;
}

void Stranger::Note(const ENetEvent& event) {
  // ENet hands a slot on to the next connection: the latest link that had it is the one.
  for (auto link = links_.rbegin(); link != links_.rend(); ++link) {
    if (link->peer != event.peer) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) link->connected = true;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) link->connected = false;
    // Any event ends the opening phase: a connection that fails during its handshake is reported
    // as a disconnect.
    link->opening = false;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      link->received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
    }
    break;
  }
  // Stands outside the loop so that the packet is freed even when no link matches; the link holds
  // its own copy.
  if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
}

Knocker::Knocker(const std::string& from, std::uint16_t port, std::size_t most)
    : client_(ClientAt(from, most)), host_(HostAt(port)) {}

Knocker::~Knocker() { enet_host_destroy(client_); }

void Knocker::Knock(int times) {
  for (int i = 0; i < times; ++i) {
    // Null means that all peer slots are taken: with 64 slots, the 65th request gets here.
    if (enet_host_connect(client_, &host_, 1, 0) == nullptr) {
      // Every request of ours is out: start afresh, forgetting them, as the host should.
      for (ENetPeer* peer = client_->peers; peer < client_->peers + client_->peerCount; ++peer) enet_peer_reset(peer);
      if (enet_host_connect(client_, &host_, 1, 0) == nullptr) return;
    }
    // Sent, and never serviced: the host's answer is never acknowledged.
    enet_host_flush(client_);
  }
}

long Flood(std::uint16_t port, int first, int last, int open, int knocks, double until, const std::atomic<bool>& stop) {
  std::vector<std::unique_ptr<Stranger>> crowd;
  std::vector<std::unique_ptr<Knocker>> knockers;
  for (int n = first; n <= last; ++n) {
    const std::string from = "127.0.0." + std::to_string(n);
    crowd.push_back(std::make_unique<Stranger>(from, port, static_cast<std::size_t>(open) + 4));
    if (knocks > 0) knockers.push_back(std::make_unique<Knocker>(from, port));
  }
  long opened = 0;
  // `stop` is looked at once a round, so a round already begun is finished first.
  while (Seconds() < until && !stop) {
    for (auto& stranger : crowd) opened += stranger->Crowd(open);
    for (auto& knocker : knockers) knocker->Knock(knocks);
    // A round of 250 addresses every few milliseconds: far more than a place is worth.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return opened;
}

// Reads the sockets directly, past ENet, so that counting the replies does not acknowledge them.
// The totals are added to, not reset, and `last` keeps its value when nothing comes.
void Knocker::Replies(const std::vector<Knocker*>& knockers, double until, long& datagrams, long& bytes,
                      double& last) {
  std::vector<pollfd> waits;
  for (const Knocker* knocker : knockers) waits.push_back({knocker->client_->socket, POLLIN, 0});
  std::vector<std::uint8_t> buffer(ENET_PROTOCOL_MAXIMUM_MTU);
  for (double now = Seconds(); now < until; now = Seconds()) {
    // The added millisecond keeps the wait from being rounded down to zero: with 0.0004 s left,
    // poll waits 1 ms instead of spinning.
    if (poll(waits.data(), waits.size(), static_cast<int>(1000 * (until - now)) + 1) <= 0) continue;
    for (const pollfd& wait : waits) {
      if ((wait.revents & POLLIN) == 0) continue;
      // Empties the socket without blocking; recv returns -1 once nothing is waiting.
      for (ssize_t size; (size = recv(wait.fd, buffer.data(), buffer.size(), MSG_DONTWAIT)) > 0;) {
        ++datagrams;
        bytes += size;
        last = Seconds();
      }
    }
  }
}

}  // namespace strangers
