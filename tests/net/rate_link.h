// A link of the test's own between a guest and a host on loopback: a relay that carries each
// datagram on after a fixed delay, at most so many bytes a second each way (IP and UDP
// headers counted), holding what waits in a queue of a router's size and dropping what
// overflows it, as a thin line does, and losing a share of the datagrams each way at random
// (from a seed of its own, so a run's losses fall alike); and counting what went each way.
// Like a home router, it gives each socket of the guest its own address toward the host.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace rate_link {

class RateLink {
 public:
  // `bytesPerSecond` 0: as fast as loopback.
  RateLink(std::uint16_t hostPort, double bytesPerSecond, double delaySeconds, double lossFraction = 0);
  ~RateLink();
  RateLink(const RateLink&) = delete;
  RateLink& operator=(const RateLink&) = delete;

  std::uint16_t Port() const { return port_; }  // where the guest joins
  // Counting starts (and starts again) here; what went each way since, and what was dropped.
  void Count() { counting_ = true; toGuest_ = toHost_ = datagramsToGuest_ = datagramsToHost_ = dropped_ = 0; }
  long BytesToGuest() const { return toGuest_; }
  long BytesToHost() const { return toHost_; }
  long DatagramsToGuest() const { return datagramsToGuest_; }
  long DatagramsToHost() const { return datagramsToHost_; }
  long Dropped() const { return dropped_; }  // by the queue; losses are not counted
  // Cuts the line both ways (true) or mends it; what comes meanwhile is counted as it comes
  // (the datagrams offered each way) and goes nowhere.
  void Cut(bool cut) { cut_ = cut; }

 private:
  void Run();

  double bytesPerSecond_;
  double delaySeconds_;
  double lossFraction_;
  sockaddr_in host_{};
  int front_ = -1;  // the guest's side; toward the host, a socket for each guest socket
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> counting_{false};
  std::atomic<bool> cut_{false};
  std::atomic<long> toGuest_{0}, toHost_{0}, datagramsToGuest_{0}, datagramsToHost_{0}, dropped_{0};
  std::thread thread_;
};

}  // namespace rate_link
