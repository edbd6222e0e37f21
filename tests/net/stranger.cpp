#include "net/stranger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <stdexcept>
#include <string>

#include "console/net/net_guest.h"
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

// A connect request, with the code's tag when the stranger has its key.
ENetPeer* Request(ENetHost* client, const ENetAddress& to, const std::optional<console::net::KnockKey>& knock) {
  if (!knock) return enet_host_connect(client, &to, 1, 0);
  const std::uint32_t number = console::net::RandomNumber();
  client->randomSeed = number - 1;
  return enet_host_connect(client, &to, 1, console::net::KnockTag(*knock, number));
}

}  // namespace

Stranger::Stranger(const std::string& from, std::uint16_t port, std::size_t most,
                   std::optional<console::net::KnockKey> knock)
    : client_(ClientAt(from, most)), host_(HostAt(port)), knock_(knock) {}

ENetPeer* Stranger::Connect() { return Request(client_, host_, knock_); }

// The peers belong to the ENet host, so the pointers in links_ are dead after this.
Stranger::~Stranger() { enet_host_destroy(client_); }

int Stranger::Open(double seconds) {
  ENetPeer* peer = Connect();
  if (peer == nullptr) return -1;
  links_.push_back({peer, false, true, {}});
  const int which = static_cast<int>(links_.size()) - 1;
  ENetEvent event;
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
  for (const Link& link : links_) going += link.connected || link.opening ? 1 : 0;
  int opened = 0;
  for (; going < open; ++going, ++opened) {
    ENetPeer* peer = Connect();
    if (peer == nullptr) break;
    links_.push_back({peer, false, true, {}});
  }
  // Only the links still going are worth keeping.
  if (links_.size() > 256) {
    std::erase_if(links_, [](const Link& link) { return !link.connected && !link.opening; });
  }
  enet_host_flush(client_);
  return opened;
}

void Stranger::GiveUpOpening() {
  for (Link& link : links_) {
    if (!link.opening) continue;
    enet_peer_reset(link.peer);
    link.opening = false;
  }
}

void Stranger::Traffic(long& sentDatagrams, long& sentBytes, long& receivedBytes) const {
  sentDatagrams = client_->totalSentPackets;
  sentBytes = client_->totalSentData;
  receivedBytes = client_->totalReceivedData;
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

Knocker::Knocker(const std::string& from, std::uint16_t port, std::size_t most,
                 std::optional<console::net::KnockKey> knock)
    : client_(ClientAt(from, most)), host_(HostAt(port)), knock_(knock) {}

Knocker::~Knocker() { enet_host_destroy(client_); }

void Knocker::Knock(int times) {
  for (int i = 0; i < times; ++i) {
    if (Request(client_, host_, knock_) == nullptr) {
      // Every request of ours is out: start afresh, forgetting them, as the host should.
      for (ENetPeer* peer = client_->peers; peer < client_->peers + client_->peerCount; ++peer) enet_peer_reset(peer);
      if (Request(client_, host_, knock_) == nullptr) return;
    }
    // Sent, and never serviced: the host's answer is never acknowledged.
    enet_host_flush(client_);
  }
}

long Flood(std::uint16_t port, int first, int last, int open, int knocks, double until, const std::atomic<bool>& stop,
           std::optional<console::net::KnockKey> knock) {
  std::vector<std::unique_ptr<Stranger>> crowd;
  std::vector<std::unique_ptr<Knocker>> knockers;
  for (int n = first; n <= last; ++n) {
    const std::string from = "127.0.0." + std::to_string(n);
    crowd.push_back(std::make_unique<Stranger>(from, port, static_cast<std::size_t>(open) + 4, knock));
    if (knocks > 0) knockers.push_back(std::make_unique<Knocker>(from, port, 64, knock));
  }
  long opened = 0;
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

std::vector<std::uint8_t> ConnectRequest(std::uint32_t number, std::uint32_t tag) {
  struct {
    ENetProtocolHeader header;
    ENetProtocolConnect connect;
  } ENET_PACKED request{};
  request.header.peerID =
      ENET_HOST_TO_NET_16(static_cast<enet_uint16>(ENET_PROTOCOL_MAXIMUM_PEER_ID) | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
  request.header.sentTime = ENET_HOST_TO_NET_16(static_cast<enet_uint16>(enet_time_get()));
  ENetProtocolConnect& c = request.connect;
  c.header.command = static_cast<enet_uint8>(ENET_PROTOCOL_COMMAND_CONNECT) | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
  c.header.channelID = 0xFF;
  c.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
  c.outgoingPeerID = ENET_HOST_TO_NET_16(0);
  c.incomingSessionID = c.outgoingSessionID = 0xFF;
  c.mtu = ENET_HOST_TO_NET_32(ENET_HOST_DEFAULT_MTU);
  c.windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
  c.channelCount = ENET_HOST_TO_NET_32(1);
  c.packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  c.packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  c.packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  c.connectID = number;  // as ENet sends it, in the order of memory
  c.data = ENET_HOST_TO_NET_32(tag);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&request);
  return {bytes, bytes + sizeof request};
}

Sprayer::Sprayer(const std::string& from) {
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in own{};
  own.sin_family = AF_INET;
  if (socket_ < 0 || inet_pton(AF_INET, from.c_str(), &own.sin_addr) != 1 ||
      bind(socket_, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
    throw std::runtime_error("cannot open a socket on " + from);
  }
}

Sprayer::~Sprayer() { close(socket_); }

void Sprayer::Spray(std::uint16_t port, double bytesPerSecond, const std::function<std::vector<std::uint8_t>()>& next,
                    const std::atomic<bool>& stop, long& datagrams, long& bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  const double start = Seconds();
  while (!stop) {
    // Ahead of the rate: wait a little (the bytes are spread over the second, not in bursts).
    if (static_cast<double>(bytes) > (Seconds() - start) * bytesPerSecond) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    const std::vector<std::uint8_t> datagram = next();
    if (sendto(socket_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0) {
      ++datagrams;
      bytes += static_cast<long>(datagram.size());
    }
  }
}

void Sprayer::Replies(long& datagrams, long& bytes) {
  std::uint8_t buffer[ENET_PROTOCOL_MAXIMUM_MTU];
  for (ssize_t size; (size = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
    ++datagrams;
    bytes += size;
  }
}

const char* AttackName(Attack attack) {
  switch (attack) {
    case Attack::SilentPeers: return "connections that never answer, opened again and again";
    case Attack::BareRequests: return "bare connect requests at a megabyte a second";
    case Attack::CopiedRequest: return "one request of a peer that knows the code, sent again from other ports";
    case Attack::WrongCodes: return "guests with a wrong code, joining again and again";
  }
  return "?";
}

void RunAttack(Attack attack, const std::string& from, std::uint16_t port, const console::net::KnockKey& knock,
               const std::atomic<bool>& stop, AttackTally& tally) {
  using namespace console::net;
  constexpr double LineRate = 1e6;  // bytes a second
  switch (attack) {
    case Attack::SilentPeers: {
      // Each round opens 64 connections afresh: new numbers, new requests, as churn does.
      Stranger crowd(from, port, 64);
      while (!stop) {
        crowd.Crowd(64);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        crowd.GiveUpOpening();
      }
      crowd.Traffic(tally.datagrams, tally.bytes, tally.answered);
      return;
    }
    case Attack::BareRequests: {
      Sprayer sprayer(from);
      sprayer.Spray(port, LineRate, [] { return ConnectRequest(RandomNumber(), RandomNumber()); }, stop,
                    tally.datagrams, tally.bytes);
      long datagrams = 0;
      sprayer.Replies(datagrams, tally.answered);
      return;
    }
    case Attack::CopiedRequest: {
      // The first comes from its own port and is answered there; copies from elsewhere are not.
      const std::uint32_t number = RandomNumber();
      const std::vector<std::uint8_t> request = ConnectRequest(number, KnockTag(knock, number));
      Sprayer first(from);
      std::atomic<bool> once{false};
      long datagrams = 0, bytes = 0;
      first.Spray(port, LineRate, [&] { once = true; return request; }, once, datagrams, bytes);
      Sprayer copier(from);
      copier.Spray(port, LineRate, [&] { return request; }, stop, tally.datagrams, tally.bytes);
      copier.Replies(datagrams, tally.answered);
      return;
    }
    case Attack::WrongCodes: {
      // A guest's socket is the system's to place: from the loopback host it comes from
      // 127.0.0.1, the guest's own address here. Counted are the tries, and those that
      // heard anything back.
      const std::string wrong = "K7MQ2X9RTB4X";
      while (!stop) {
        NetGuest guest(Seconds);
        std::string error;
        if (guest.Join("127.0.0.1", port, wrong, Role::Guest, 0.5, error) || error.rfind("no answer from", 0) != 0) {
          ++tally.answered;
        }
        ++tally.datagrams;
      }
      return;
    }
  }
}

}  // namespace strangers
