#include "net/stalled_link.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "net/enet_datagram.h"

namespace stalled_link {
namespace {

constexpr auto Latency = std::chrono::milliseconds(5);
using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// The number of the connect request a guest's datagram carries, if it is one: a fresh
// peer's first command.
std::optional<enet_uint32> ConnectNumber(const std::uint8_t* data, std::size_t size) {
  const std::size_t first = enet_datagram::FirstCommand(data, size);
  if (first == 0 || size < first + sizeof(ENetProtocolConnect)) return std::nullopt;
  ENetProtocolConnect connect;
  std::memcpy(&connect, data + first, sizeof connect);
  if ((connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return std::nullopt;
  const enet_uint32 number = connect.connectID;
  return number;
}

struct Session {
  sockaddr_in guest{};
  int toHost = -1;  // connected to the host: it hears only the host
};

struct Delivery {
  Clock::time_point due;
  sockaddr_in to{};
  std::vector<std::uint8_t> bytes;
};

}  // namespace

StalledLink::StalledLink(std::uint16_t hostPort) : host_(Loopback(hostPort)) {
  listener_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in mine = Loopback(0);
  socklen_t length = sizeof mine;
  // Port() stays 0 when the link could not be made.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&mine), sizeof mine) == 0 &&
      getsockname(listener_, reinterpret_cast<sockaddr*>(&mine), &length) == 0) {
    port_ = ntohs(mine.sin_port);
  }
  thread_ = std::thread([this] { Run(); });
}

StalledLink::~StalledLink() {
  stop_ = true;
  thread_.join();
  close(listener_);
}

void StalledLink::Run() {
  std::map<std::uint16_t, Session> sessions;  // by the guest's port
  std::deque<Delivery> held, due;
  std::optional<enet_uint32> firstConnect;
  std::uint8_t buffer[65536];
  while (!stop_) {
    std::vector<pollfd> waits{{listener_, POLLIN, 0}};
    std::vector<std::uint16_t> ports;
    for (const auto& [port, session] : sessions) {
      waits.push_back({session.toHost, POLLIN, 0});
      ports.push_back(port);
    }
    poll(waits.data(), waits.size(), 1);
    // The guest's datagrams go on at once.
    sockaddr_in from{};
    socklen_t length = sizeof from;
    for (ssize_t size; (size = recvfrom(listener_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length)) >= 0;
         length = sizeof from) {
      const auto number = ConnectNumber(buffer, static_cast<std::size_t>(size));
      if (number && !firstConnect) firstConnect = number;
      if (number && *number != *firstConnect && !released_) {
        // The guest tried anew: what the host said to earlier tries arrives now.
        released_ = true;
        for (Delivery& delivery : held) delivery.due = Clock::now();
        due.insert(due.end(), held.begin(), held.end());
        held.clear();
      }
      Session& session = sessions[ntohs(from.sin_port)];
      if (session.toHost < 0) {
        session.guest = from;
        session.toHost = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(session.toHost, reinterpret_cast<const sockaddr*>(&host_), sizeof host_);
      }
      send(session.toHost, buffer, static_cast<std::size_t>(size), 0);
    }
    // The host's come back late, or are held while the way back is stalled.
    for (std::size_t i = 1; i < waits.size(); ++i) {
      const Session& session = sessions[ports[i - 1]];
      for (ssize_t size; (size = recv(session.toHost, buffer, sizeof buffer, 0)) >= 0;) {
        Delivery delivery{Clock::now() + Latency, session.guest, std::vector<std::uint8_t>(buffer, buffer + size)};
        (released_ ? due : held).push_back(std::move(delivery));
      }
    }
    while (!due.empty() && due.front().due <= Clock::now()) {
      const Delivery& delivery = due.front();
      sendto(listener_, delivery.bytes.data(), delivery.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&delivery.to),
             sizeof delivery.to);
      due.pop_front();
    }
  }
  for (const auto& [port, session] : sessions) close(session.toHost);
}

}  // namespace stalled_link
