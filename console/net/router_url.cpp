#include "console/net/router_url.h"

#include <charconv>

namespace console::net {
namespace {

constexpr std::string_view Scheme = "http://";

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A path goes into the request line as it is: printable characters only, so a router
// cannot end the line and write headers of its own; no fragment, which is no server's.
bool PlainPath(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.size() > MaxRouterUrlBytes) return false;
  for (const char c : path) {
    if (c <= ' ' || c > '~' || c == '#') return false;
  }
  return true;
}

}  // namespace

std::optional<std::uint32_t> WholeNumber(std::string_view text, std::uint32_t most, int base) {
  if (text.empty()) return std::nullopt;
  // from_chars takes no sign into an unsigned number, no "0x" and no leading blanks; what
  // is left to check is that it read all of the text.
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size() || value > most) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> DottedAddress(std::string_view text) {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view digits = text.substr(0, dot);
    if (digits.size() > 3 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    const auto value = WholeNumber(digits, 255);
    if (!value) return std::nullopt;
    address = address << 8 | *value;
    text.remove_prefix(part < 3 ? dot + 1 : dot);
  }
  return address;
}

std::string DottedText(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
         std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

std::optional<RouterUrl> ParseRouterUrl(std::string_view text) {
  if (text.size() > MaxRouterUrlBytes || !SameLetters(text.substr(0, Scheme.size()), Scheme)) return std::nullopt;
  text.remove_prefix(Scheme.size());
  const std::size_t slash = text.find('/');
  const std::string_view authority = text.substr(0, slash);
  RouterUrl url;
  const std::size_t colon = authority.find(':');
  const auto address = DottedAddress(authority.substr(0, colon));
  if (!address) return std::nullopt;
  url.address = *address;
  if (colon != std::string_view::npos) {
    const auto port = WholeNumber(authority.substr(colon + 1), 65535);
    if (!port || *port == 0) return std::nullopt;
    url.port = static_cast<std::uint16_t>(*port);
  }
  if (slash != std::string_view::npos) {
    if (!PlainPath(text.substr(slash))) return std::nullopt;
    url.path = text.substr(slash);
  }
  return url;
}

std::optional<RouterUrl> ResolveRouterUrl(const RouterUrl& base, std::string_view reference) {
  if (SameLetters(reference.substr(0, Scheme.size()), Scheme)) return ParseRouterUrl(reference);
  RouterUrl url = base;
  url.path = reference.starts_with('/') ? std::string(reference) : "/" + std::string(reference);
  // Joined, it must be an address that parses on its own, within the length of one.
  return ParseRouterUrl(UrlText(url));
}

std::string UrlText(const RouterUrl& url) {
  return "http://" + DottedText(url.address) + ":" + std::to_string(url.port) + url.path;
}

}  // namespace console::net
