/*
 * Asks the system for what the shared checks need: the interfaces' addresses and masks, and the
 * text of the route table.
 */
#include <ifaddrs.h>

#include <fstream>
#include <iterator>

#include "console/net/router_networks.h"
#include "console/net/socket_calls.h"

namespace console::net {

bool OnOwnNetwork(std::uint32_t address) {
  ifaddrs* all = nullptr;
  // Without a list no address counts as near.
  if (getifaddrs(&all) != 0) return false;
  bool own = false;
  for (const ifaddrs* entry = all; entry != nullptr && !own; entry = entry->ifa_next) {
    // An interface may have no address or netmask, so both are tested before use.
    if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto ours = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    const auto mask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
    own = (ours & mask) == (address & mask);
  }
  freeifaddrs(all);
  return own;
}

std::optional<std::uint32_t> DefaultGateway() {
  std::ifstream file("/proc/net/route");
  // A file that cannot be opened gives empty text, and so no gateway.
  const std::string routes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return DefaultGatewayOf(routes);
}

}  // namespace console::net
