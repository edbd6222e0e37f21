// Finding the home router's UPnP description: an SSDP search for internet gateways, and
// the answers' LOCATION addresses. Any device on the network may answer, and answer
// thousands of times; only the first few distinct addresses on this machine's own networks
// are kept, so the host never fetches more than a few descriptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/net/router_networks.h"
#include "console/net/router_url.h"
#include "console/net/router_wait.h"

namespace console::net {

// The SSDP group every UPnP device listens on.
constexpr Endpoint SsdpGroup{0xEFFFFFFA, 1900};  // 239.255.255.250
// Distinct devices kept of one search: more than a home has gateways.
constexpr std::size_t MaxDevices = 4;

// The description address of an SSDP answer (its LOCATION), when the datagram is one and
// the address parses strictly.
std::optional<RouterUrl> ReadSsdpAnswer(std::string_view datagram);

struct Discovery {
  std::vector<RouterUrl> descriptions;  // near ones, distinct, in the order they came
  bool answered = false;                // some answer came, near or not
};

// Searches `where` (the group, or a test's router) and collects answers for `seconds`, or
// until MaxDevices near ones have come.
Discovery DiscoverGateways(const Endpoint& where, double seconds, const NearTest& isNear, const Waiting& waiting);

}  // namespace console::net
