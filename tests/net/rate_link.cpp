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
};

// One way of the line: datagrams leave one after the other at the line's rate, each its
// delay after it was taken in; what does not fit the queue is dropped.
struct Way {
  std::deque<Datagram> queue;
  double queued = 0;     // bytes waiting
  double lineFree = 0;   // when the line has sent what it took so far
  bool Take(std::vector<unsigned char> bytes, double now, double rate, double delay) {
    const double size = static_cast<double>(bytes.size()) + IpAndUdpBytes;
    if (rate > 0 && queued + size > QueueBytes) return false;
    const double sent = rate > 0 ? std::max(now, lineFree) + size / rate : now;
    lineFree = sent;
    queued += size;
    queue.push_back({sent + delay, std::move(bytes)});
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
  back_ = LoopbackSocket();
  if (front_ < 0 || back_ < 0) return;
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
  if (back_ >= 0) close(back_);
}

void RateLink::Run() {
  Way toHost, toGuest;
  std::mt19937 chance(20270104);
  std::uniform_real_distribution<double> draw(0, 1);
  const auto lost = [&] { return lossFraction_ > 0 && draw(chance) < lossFraction_; };
  sockaddr_in guest{};
  bool haveGuest = false;
  std::vector<unsigned char> buffer(65536);
  while (!stop_) {
    double now = Seconds();
    double next = now + 0.05;
    for (Way* way : {&toHost, &toGuest}) {
      if (!way->queue.empty()) next = std::min(next, way->queue.front().due);
    }
    pollfd waits[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
    poll(waits, 2, std::max(0, static_cast<int>(1000 * (next - now))));
    now = Seconds();
    sockaddr_in from{};
    socklen_t size = sizeof from;
    for (ssize_t n; (n = recvfrom(front_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size)) > 0;
         size = sizeof from) {
      guest = from;
      haveGuest = true;
      if (cut_) {
        if (counting_) ++datagramsToHost_;
        continue;
      }
      if (lost()) continue;
      if (!toHost.Take({buffer.begin(), buffer.begin() + n}, now, bytesPerSecond_, delaySeconds_)) ++dropped_;
    }
    for (ssize_t n; (n = recv(back_, buffer.data(), buffer.size(), 0)) > 0;) {
      if (cut_) {
        if (counting_) ++datagramsToGuest_;
        continue;
      }
      if (lost()) continue;
      if (!toGuest.Take({buffer.begin(), buffer.begin() + n}, now, bytesPerSecond_, delaySeconds_)) ++dropped_;
    }
    while (!toHost.queue.empty() && toHost.queue.front().due <= now) {
      const Datagram& d = toHost.queue.front();
      sendto(back_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&host_), sizeof host_);
      if (counting_) {
        toHost_ += static_cast<long>(d.bytes.size());
        ++datagramsToHost_;
      }
      toHost.queued -= static_cast<double>(d.bytes.size()) + IpAndUdpBytes;
      toHost.queue.pop_front();
    }
    while (!toGuest.queue.empty() && toGuest.queue.front().due <= now) {
      const Datagram& d = toGuest.queue.front();
      if (haveGuest) sendto(front_, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&guest), sizeof guest);
      if (counting_) {
        toGuest_ += static_cast<long>(d.bytes.size());
        ++datagramsToGuest_;
      }
      toGuest.queued -= static_cast<double>(d.bytes.size()) + IpAndUdpBytes;
      toGuest.queue.pop_front();
    }
  }
}

}  // namespace rate_link
