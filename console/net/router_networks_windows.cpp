#include "console/net/socket_calls.h"

// After Winsock's headers, which it needs before it.
#include <iphlpapi.h>

#include <vector>

#include "console/net/router_networks.h"

namespace console::net {

bool OnOwnNetwork(std::uint32_t address) {
  // The size the adapters' list needs, then the list; it may grow in between.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                  nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return false;
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
         unicast = unicast->Next) {
      const sockaddr* given = unicast->Address.lpSockaddr;
      if (given == nullptr || given->sa_family != AF_INET || unicast->OnLinkPrefixLength > 32) continue;
      const auto ours = ntohl(reinterpret_cast<const sockaddr_in*>(given)->sin_addr.s_addr);
      const int bits = unicast->OnLinkPrefixLength;
      const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
      if ((ours & mask) == (address & mask)) return true;
    }
  }
  return false;
}

std::optional<std::uint32_t> DefaultGateway() {
  // The route Windows would take to anywhere on the internet.
  MIB_IPFORWARDROW route{};
  if (GetBestRoute(0, 0, &route) != NO_ERROR || route.dwForwardNextHop == 0) return std::nullopt;
  return ntohl(route.dwForwardNextHop);
}

}  // namespace console::net
