// The addresses and numbers a home router hands the host, read strictly. A router is any
// device on the home network that answers, so everything it says is a stranger's word: a
// number is a number only when all of it is digits in range, and an address is followed
// only when it is plain http to a dotted IPv4 address, with a port that is a number and a
// path of printable characters (nothing that could end the request line early).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console::net {

// The longest address the host follows; a router's addresses are a few dozen characters.
constexpr std::size_t MaxRouterUrlBytes = 512;

// A host and port: the SSDP group or a router's, as the router's thread asks them.
struct Endpoint {
  std::uint32_t address = 0;  // in host order
  std::uint16_t port = 0;
};

struct RouterUrl {
  std::uint32_t address = 0;  // in host order: 192.168.1.1 is 0xC0A80101
  std::uint16_t port = 80;
  std::string path = "/";  // with its query, if any
  bool operator==(const RouterUrl&) const = default;
};

// The whole of `text` as a number from 0 to `most` in `base` (10 or 16): digits only, no
// sign, no blanks, at least one digit.
std::optional<std::uint32_t> WholeNumber(std::string_view text, std::uint32_t most, int base = 10);

// "192.168.1.1": four parts of 0 to 255 without leading zeros, nothing else.
std::optional<std::uint32_t> DottedAddress(std::string_view text);
std::string DottedText(std::uint32_t address);

// "http://192.168.1.1:5000/rootDesc.xml" (the port may go, then it is 80; so may the path,
// then it is "/").
std::optional<RouterUrl> ParseRouterUrl(std::string_view text);
// A reference as a description gives it: a whole address, or a path ("/ctl/IPConn",
// "ctl/IPConn") on the host and port of `base`, as UPnP joins them.
std::optional<RouterUrl> ResolveRouterUrl(const RouterUrl& base, std::string_view reference);
std::string UrlText(const RouterUrl& url);

}  // namespace console::net
