// Asking the home router to forward the host's port, so friends outside the home network
// reach a host without anybody setting up the router by hand. UPnP IGD is asked first, then
// NAT-PMP; whatever the router grants is renewed while the host runs and removed when it
// ends. The asking runs on a thread of its own, so a host listens and plays at once however
// slowly (or never) a router answers; each outcome is told as a line for the player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace console::net {

class RouterPort {
 public:
  // Starts asking for UDP `port` to be forwarded to this machine; `say` is called, on the
  // asking thread, with each line to tell the player.
  RouterPort(std::uint16_t port, std::function<void(const std::string&)> say);
  // Takes the forwarding back from the router (it waits for a question in flight, a few
  // seconds at most).
  ~RouterPort();
  RouterPort(const RouterPort&) = delete;
  RouterPort& operator=(const RouterPort&) = delete;

 private:
  struct Inside;
  std::unique_ptr<Inside> inside_;
};

// True when `address` (dotted IPv4) lies on one of this machine's own IPv4 networks. A
// router's answer that points anywhere else is not followed.
bool OnOwnNetwork(const std::string& address);

}  // namespace console::net
