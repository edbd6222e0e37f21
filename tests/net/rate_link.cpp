#include "net/rate_link.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <random>
#include <vector>

namespace rate_link {
namespace {

constexpr double IpAndUdpBytes = 28;
// What a small router holds for a thin line before it drops: a few seconds at 64 kbit/s.
constexpr double QueueBytes = 24000;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int LoopbackSocket() {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in own{};
  own.sin_family = AF_INET;
  own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
    close(s);
    return -1;
  }
  return s;
}

struct Datagram {
  double due = 0;  // when it leaves the line
  std::vector<unsigned char> bytes;
  std::size_t mapping = 0;  // the guest socket it comes from or goes to
};

// Each guest socket the relay heard from and its own socket toward the host, as a router
// gives every inside socket an outside port of its own: a guest that joins again from a new
// socket is a new address to the host, and what the host still sends to the old one goes to
// the old socket.
struct Mapping {
  sockaddr_in guest{};
  int back = -1;
};

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// One way of the line: datagrams leave one after the other at the line's rate, each its
// delay after it was taken in; what does not fit the queue is dropped.
struct Way {
  std::deque<Datagram> queue;
  double queued = 0;     // bytes waiting
  double lineFree = 0;   // when the line has sent what it took so far
  bool Take(std::vector<unsigned char> bytes, std::size_t mapping, double now, double rate, double delay) {
    const double size = static_cast<double>(bytes.size()) + IpAndUdpBytes;
    if (rate > 0 && queued + size > QueueBytes) return false;
    const double sent = rate > 0 ? std::max(now, lineFree) + size / rate : now;
    lineFree = sent;
    queued += size;
    queue.push_back({sent + delay, std::move(bytes), mapping});
    return true;
  }
};

}  // namespace

RateLink::RateLink(std::uint16_t hostPort, double bytesPerSecond, double delaySeconds, double lossFraction)
    : bytesPerSecond_(bytesPerSecond), delaySeconds_(delaySeconds), lossFraction_(lossFraction) {
  host_.sin_family = AF_INET;
  host_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  host_.sin_port = htons(hostPort);
  front_ = LoopbackSocket();
  if (front_ < 0) return;
  sockaddr_in own{};
  socklen_t size = sizeof own;
  getsockname(front_, reinterpret_cast<sockaddr*>(&own), &size);
  port_ = ntohs(own.sin_port);
  thread_ = std::thread([this] { Run(); });
}

RateLink::~RateLink() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (front_ >= 0) close(front_);
}

void RateLink::Run() {
  Way toHost, toGuest;
  std::mt19937 chance(20270104);
  std::uniform_real_distribution<double> draw(0, 1);
  const auto lost = [&] { return lossFraction_ > 0 && draw(chance) < lossFraction_; };
  std::vector<Mapping> mappings;
  const auto mappingOf = [&](const sockaddr_in& from) {
    for (std::size_t i = 0; i < mappings.size(); ++i) {
      if (SameAddress(mappings[i].guest, from)) return i;
    }
    mappings.push_back({from, LoopbackSocket()});
    return mappings.size() - 1;
  };
  std::vector<unsigned char> buffer(65536);
  std::vector<pollfd> waits;
  while (!stop_) {
    double now = Seconds();
    double next = now + 0.05;
    for (Way* way : {&toHost, &toGuest}) {
      if (!way->queue.empty()) next = std::min(next, way->queue.front().due);
    }
    waits.assign(1, {front_, POLLIN, 0});
    for (const Mapping& m : mappings) waits.push_back({m.back, POLLIN, 0});
    poll(waits.data(), waits.size(), std::max(0, static_cast<int>(1000 * (next - now))));
    now = Seconds();
    sockaddr_in from{};
    socklen_t size = sizeof from;
    for (ssize_t n; (n = recvfrom(front_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size)) > 0;
         size = sizeof from) {
      const std::size_t mapping = mappingOf(from);
      if (cut_) {
        if (counting_) ++datagramsToHost_;
        continue;
      }
      if (lost()) continue;
      if (!toHost.Take({buffer.begin(), buffer.begin() + n}, mapping, now, bytesPerSecond_, delaySeconds_)) ++dropped_;
    }
    for (std::size_t i = 0; i < mappings.size(); ++i) {
      for (ssize_t n; mappings[i].back >= 0 && (n = recv(mappings[i].back, buffer.data(), buffer.size(), 0)) > 0;) {
        if (cut_) {
          if (counting_) ++datagramsToGuest_;
          continue;
        }
        if (lost()) continue;
        if (!toGuest.Take({buffer.begin(), buffer.begin() + n}, i, now, bytesPerSecond_, delaySeconds_)) ++dropped_;
      }
    }
    while (!toHost.queue.empty() && toHost.queue.front().due <= now) {
      const Datagram& d = toHost.queue.front();
      sendto(mappings[d.mapping].back, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&host_),
             sizeof host_);
      if (counting_) {
        toHost_ += static_cast<long>(d.bytes.size());
        ++datagramsToHost_;
      }
      toHost.queued -= static_cast<double>(d.bytes.size()) + IpAndUdpBytes;
      toHost.queue.pop_front();
    }
    while (!toGuest.queue.empty() && toGuest.queue.front().due <= now) {
      const Datagram& d = toGuest.queue.front();
      const sockaddr_in& guest = mappings[d.mapping].guest;
      sendto(front_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&guest), sizeof guest);
      if (counting_) {
        toGuest_ += static_cast<long>(d.bytes.size());
        ++datagramsToGuest_;
      }
      toGuest.queued -= static_cast<double>(d.bytes.size()) + IpAndUdpBytes;
      toGuest.queue.pop_front();
    }
  }
  for (const Mapping& m : mappings) {
    if (m.back >= 0) close(m.back);
  }
}

}  // namespace rate_link
