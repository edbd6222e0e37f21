/*
 * Judges IPv4 addresses and picks the default gateway out of the kernel's route table. Addresses
 * are handled as numbers in host order, so a range is tested by comparing leading bits. What needs
 * the system itself is left to the platform's own sources, and the work here is on values and text
 * alone.
 */
#include "console/net/router_networks.h"

#include <iterator>
#include <sstream>
#include <vector>

#include "console/net/router_url.h"
#include "console/net/socket_calls.h"

namespace console::net {

// Text that is not a dotted address, a host name for instance, counts as not on an own network.
bool OnOwnNetwork(const std::string& address) {
  const auto dotted = DottedAddress(address);
  return dotted && OnOwnNetwork(*dotted);
}

bool PublicAddress(std::uint32_t address) {
  struct Range {
    std::uint32_t start;
    int bits;
  };
  static constexpr Range Special[] = {
      {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},  {0xA9FE0000, 16}, {0xAC100000, 12},
      {0xC0000000, 24}, {0xC0000200, 24}, {0xC01FC400, 24}, {0xC034C100, 24}, {0xC0586300, 24}, {0xC0A80000, 16},
      {0xC0AF3000, 24}, {0xC6120000, 15}, {0xC6336400, 24}, {0xCB007100, 24}, {0xE0000000, 4},  {0xF0000000, 4},
  };
  for (const Range& range : Special) {
    // Compares the first `bits` bits: 0xC0A80105 against the 16-bit range 0xC0A80000 gives 0xC0A8
    // on both sides, so it is not public. `bits` must be 1 to 32, as a shift by 32 is undefined.
    if ((address >> (32 - range.bits)) == (range.start >> (32 - range.bits))) return false;
  }
  return true;
}

std::optional<std::uint32_t> DefaultGatewayOf(const std::string& routes) {
  // Each line after the heading: Iface Destination Gateway Flags RefCnt Use Metric Mask ...,
  // the addresses in hexadecimal as the kernel holds them (network order, read as a number
  // of this machine).
  constexpr std::uint32_t Up = 0x1, ViaGateway = 0x2;
  std::istringstream lines(routes);
  std::string line;
  std::getline(lines, line);
  std::optional<std::uint32_t> best;
  std::uint32_t bestMetric = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    const std::vector<std::string> fields{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (fields.size() < 8) continue;
    const auto destination = WholeNumber(fields[1], 0xFFFFFFFF, 16);
    const auto gateway = WholeNumber(fields[2], 0xFFFFFFFF, 16);
    const auto flags = WholeNumber(fields[3], 0xFFFF, 16);
    // The metric is decimal, unlike the hexadecimal fields around it.
    const auto metric = WholeNumber(fields[6], 0xFFFFFFFF);
    const auto mask = WholeNumber(fields[7], 0xFFFFFFFF, 16);
    if (!destination || !gateway || !flags || !metric || !mask) continue;
    // Destination and mask both 0 mark the default route.
    if (*destination != 0 || *mask != 0 || (*flags & (Up | ViaGateway)) != (Up | ViaGateway) || *gateway == 0) continue;
    // On equal metrics the earlier line stays.
    if (!best || *metric < bestMetric) {
      // On a little-endian machine the text 0101A8C0 becomes 0xC0A80101 here.
      best = ntohl(*gateway);
      bestMetric = *metric;
    }
  }
  return best;
}

std::string BehindAnotherNat(std::uint32_t outside) {
  return "your router's own outside address " + DottedText(outside) +
         " is private: another router or your provider stands in front of it; friends cannot reach you directly";
}

}  // namespace console::net
