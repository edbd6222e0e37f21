// A link between a guest and a host on loopback, as through a home router: each address the
// guest sends from has a socket of its own toward the host. The host's datagrams come back a
// few milliseconds late, as over any real network. Until the guest asks to connect a second
// time (a connect request with another number than the first), the way back is stalled: the
// host's datagrams are held, and then all delivered at once, each to the address it was for.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace stalled_link {

class StalledLink {
 public:
  explicit StalledLink(std::uint16_t hostPort);
  ~StalledLink();
  StalledLink(const StalledLink&) = delete;
  StalledLink& operator=(const StalledLink&) = delete;

  std::uint16_t Port() const { return port_; }  // where the guest joins; 0 if nowhere
  // Whether the guest asked to connect anew while the host's answers were held.
  bool Released() const { return released_; }

 private:
  void Run();

  sockaddr_in host_{};
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

}  // namespace stalled_link
