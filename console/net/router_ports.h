// Asking the home router to forward the host's port, so friends outside the home network
// reach a host without anybody setting up the router by hand. UPnP IGD is asked first, then
// NAT-PMP; whatever the router grants is a lease of minutes, renewed while the host runs
// and removed when it ends, so a host that was killed leaves it behind only for minutes.
// The asking runs on a thread of its own, so a host listens and plays at once however
// slowly (or never) a router answers; each outcome is told as a line for the player. Any
// device on the home network may pose as the router: nothing it says can crash the host,
// hold it past its end, or send it to addresses off this machine's own networks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/net/router_networks.h"
#include "console/net/router_url.h"

namespace console::net {

// Where the router is asked; a test points these at a router of its own.
struct RouterSettings {
  Endpoint ssdp = {0xEFFFFFFA, 1900};        // the SSDP group, 239.255.255.250
  double discoverySeconds = 2;               // how long SSDP answers are collected
  std::optional<Endpoint> natpmpGateway;     // none: the default gateway, port 5351
  NearTest isNear = [](std::uint32_t address) { return OnOwnNetwork(address); };
};

// The lease asked for, and the least time between two renewals whatever a router grants.
constexpr std::uint32_t LeaseSeconds = 600;
constexpr double LeastRenewSeconds = 60;
// How long the ending may ask the router to take the forwarding back, and how long the
// host waits for the asking thread at all.
constexpr double TakeBackSeconds = 1;
constexpr double EndingSeconds = 1.5;

class RouterPort {
 public:
  // Starts asking for UDP `port` to be forwarded to this machine; `say` is called, on the
  // asking thread, with each line to tell the player.
  RouterPort(std::uint16_t port, std::function<void(const std::string&)> say, RouterSettings settings = {});
  // Takes the forwarding back from the router: whatever is in flight is cut short, the
  // router has TakeBackSeconds to take it back, and the host waits EndingSeconds at most.
  ~RouterPort();
  RouterPort(const RouterPort&) = delete;
  RouterPort& operator=(const RouterPort&) = delete;

  struct Inside;

 private:
  std::shared_ptr<Inside> inside_;
};

}  // namespace console::net
