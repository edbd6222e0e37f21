/*
 * Sends a search datagram for internet gateways and turns the answers into a short list of
 * description addresses. DiscoverGateways holds one UDP socket for the length of a call and passes
 * each datagram that fits its buffer to ReadSsdpAnswer, which takes the LOCATION out of it. An
 * address that parses is then held against isNear and against those already kept. No state
 * outlives a call.
 */
#include "console/net/router_ssdp.h"

#include "console/net/socket_calls.h"

#include <algorithm>

namespace console::net {
namespace {

// Answers come within MX seconds of the search, each device at a moment of its own choice
// inside them.
constexpr int AnswerWithinSeconds = 1;
// A search goes twice, the second after this, as a datagram may be lost.
constexpr double SearchAgainSeconds = 0.5;
// Larger datagrams are no answer of a gateway and are dropped whole.
constexpr std::size_t MaxAnswerBytes = 2048;

std::string Search(const Endpoint& where) {
  return "M-SEARCH * HTTP/1.1\r\nHOST: " + DottedText(where.address) + ":" + std::to_string(where.port) +
         "\r\nMAN: \"ssdp:discover\"\r\nMX: " + std::to_string(AnswerWithinSeconds) +
         "\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n";
}

// Header names come in any case, "LOCATION" as well as "Location"; just A to Z are folded,
// whatever the locale.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Lines are cut at '\n', so one ended by "\r\n" still has its '\r' at the back, and only there.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<RouterUrl> ReadSsdpAnswer(std::string_view datagram) {
  std::size_t at = datagram.find('\n');
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view status = Trimmed(datagram.substr(0, at));
  // The length is tested before substr(8, 4), which throws when it starts past the end. "HTTP/1.1
  // 200 OK" passes; "HTTP/1.1 2000" fails on its character 12.
  if (!status.starts_with("HTTP/1.") || status.size() < 12 || status.substr(8, 4) != " 200" ||
      (status.size() > 12 && status[12] != ' ')) {
    return std::nullopt;
  }
  // `at` stands on a '\n' here, and ++at steps over it. A last line without '\n' is still read, as
  // `end` is then the datagram's size.
  while (++at < datagram.size()) {
    const std::size_t end = std::min(datagram.find('\n', at), datagram.size());
    const std::string_view line = datagram.substr(at, end - at);
    at = end;
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && SameLetters(line.substr(0, colon), "location")) {
      // The first LOCATION decides: when it does not parse, no later one is tried.
      return ParseRouterUrl(Trimmed(line.substr(colon + 1)));
    }
  }
  return std::nullopt;
}

Discovery DiscoverGateways(const Endpoint& where, double seconds, const NearTest& isNear, const Waiting& waiting) {
  Discovery found;
  const RouterSocket socket(SOCK_DGRAM);
  if (socket.Descriptor() < 0) return found;
  // Across one router at most, as a home's gateways are near.
  const int hops = 2;
  setsockopt(static_cast<SocketHandle>(socket.Descriptor()), IPPROTO_IP, IP_MULTICAST_TTL,
             reinterpret_cast<const char*>(&hops), sizeof hops);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(where.port);
  to.sin_addr.s_addr = htonl(where.address);
  const std::string search = Search(where);
  const Waiting window = Within(seconds, waiting);
  const auto again = Within(SearchAgainSeconds, window).until;
  int searches = 0;
  while (found.descriptions.size() < MaxDevices) {
    if (searches == 0 || (searches == 1 && RouterClock::now() >= again)) {
      SendDatagramTo(socket.Descriptor(), search.data(), search.size(), to);
      ++searches;
    }
    // Until the second search has gone, the wait ends at `again`, so the loop comes round in time
    // to send it.
    const Awaited awaited = AwaitSocket(socket.Descriptor(), POLLIN, searches < 2 ? Waiting{again, window.stop} : window);
    if (awaited == Awaited::Stopped) break;
    if (awaited == Awaited::Late) {
      // Late may mean just that `again` has come; only the window's end stops the collecting.
      if (RouterClock::now() >= window.until) break;
      continue;
    }
    char bytes[MaxAnswerBytes];
    long got = 0;
    while (found.descriptions.size() < MaxDevices &&
           (got = ReceiveDatagram(socket.Descriptor(), bytes, sizeof bytes)) >= 0) {
      // Such a length runs past `bytes`, so this must come before the string_view is made.
      if (static_cast<std::size_t>(got) > sizeof bytes) continue;
      const auto url = ReadSsdpAnswer(std::string_view(bytes, static_cast<std::size_t>(got)));
      if (!url) continue;
      // Set before the near test, so TryUpnp can tell "no device on this network answered" from
      // "no answer".
      found.answered = true;
      if (!isNear(url->address)) continue;
      if (std::find(found.descriptions.begin(), found.descriptions.end(), *url) == found.descriptions.end()) {
        found.descriptions.push_back(*url);
      }
    }
  }
  return found;
}

}  // namespace console::net
