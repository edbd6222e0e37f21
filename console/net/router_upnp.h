// UPnP IGD: a gateway's description, read for its WAN connection service, and the SOAP
// actions that forward a port, tell the outside address and take the forwarding back. Each
// action is one HTTP exchange of its own deadline. An address the description gives is
// asked only when it parses strictly and lies on this machine's own networks, checked
// before the first request to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/net/router_http.h"
#include "console/net/router_networks.h"
#include "console/net/router_url.h"
#include "console/net/router_wait.h"

namespace console::net {

// The longest one exchange with the router may take, from connecting to the answer's end.
constexpr double HttpSeconds = 3;

struct Gateway {
  RouterUrl control;
  std::string serviceType;    // "urn:schemas-upnp-org:service:WANIPConnection:1"
  std::uint32_t local = 0;    // this machine's address as the gateway sees it
};

// The WAN connection service a description names, its control address resolved against
// the description's URLBase or else its own address `from`; none, with the reason, when it
// names none that is well formed.
std::optional<Gateway> ReadDescription(std::string_view xml, const RouterUrl& from, std::string& why);

// The text of element `name` in a SOAP answer; none when it holds none, or one long enough
// that the parser may have cut it.
std::optional<std::string> SoapValue(std::string_view body, const char* name);

// How the gateway answered an action: done, or refused with a UPnP error code.
struct SoapAnswer {
  bool done = false;
  int errorCode = 0;
  std::string body;
};
// An HTTP answer as an action's answer; false, with the reason, when it is neither a
// success nor a fault with a well-formed error code.
bool ReadSoapAnswer(const HttpReply& reply, SoapAnswer& answer, std::string& why);

// The first of `descriptions` that names a connected WAN connection on a near address,
// whose outside address (when it tells one) is a public one.
bool FindGateway(const std::vector<RouterUrl>& descriptions, const NearTest& isNear, const Waiting& waiting,
                 Gateway& gateway, std::string& why);

// UDP `external` on the router to `internal` on this machine for `lease` seconds; a router
// that keeps only permanent forwardings gets one of those, and one whose port is taken
// gives any other, which `external` becomes.
bool AddMapping(const Gateway& gateway, std::uint16_t internal, std::uint16_t& external, std::uint32_t lease,
                const Waiting& waiting, std::string& why);
// The router's outside address.
std::optional<std::uint32_t> ExternalAddress(const Gateway& gateway, const Waiting& waiting);
bool DeleteMapping(const Gateway& gateway, std::uint16_t external, const Waiting& waiting, std::string& why);

}  // namespace console::net
