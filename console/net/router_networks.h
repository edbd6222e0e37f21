// This machine's own networks, where a router's answers may point, and its default
// gateway, which NAT-PMP asks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace console::net {

// True when `address` (in host order) lies on one of this machine's own IPv4 networks, the
// loopback network among them. A router's answer that points anywhere else is not followed.
bool OnOwnNetwork(std::uint32_t address);
bool OnOwnNetwork(const std::string& address);

// False for an address no one on the internet reaches: private, shared (a carrier's NAT),
// loopback, link-local, documentation, multicast and the other special-purpose ranges. A
// gateway whose outside address is one of these stands behind another router.
bool PublicAddress(std::uint32_t address);
// What to tell of a router whose own outside address is not on the internet: friends cannot
// reach this machine through it alone.
std::string BehindAnotherNat(std::uint32_t outside);

// Which addresses count as near: OnOwnNetwork, or a test's own choice.
using NearTest = std::function<bool(std::uint32_t address)>;

// The gateway of the default route (Linux: /proc/net/route, the lowest metric); none when
// there is no default route.
std::optional<std::uint32_t> DefaultGateway();
// The same from the text of /proc/net/route.
std::optional<std::uint32_t> DefaultGatewayOf(const std::string& routes);

}  // namespace console::net
