// NAT-PMP (RFC 6886), the other way a home router forwards a port: small UDP messages to
// the default gateway, answered from it. Only an answer from the gateway's own address and
// port, of the exact length and kind of the question, counts; the question goes again at
// 250 ms, then twice as long each time, until the waiting gives up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/net/router_url.h"
#include "console/net/router_wait.h"

namespace console::net {

constexpr std::uint16_t NatPmpPort = 5351;

struct NatPmpReply {
  std::uint8_t opcode = 0;       // 128 + the question's
  std::uint16_t result = 0;      // 0 for success
  std::uint32_t address = 0;     // the outside address (host order), for opcode 128
  std::uint16_t internalPort = 0;
  std::uint16_t externalPort = 0;
  std::uint32_t lifetime = 0;    // seconds the forwarding lasts
};

// The outside address, and UDP `internal` to `external` for `lifetime` seconds (0 takes
// it back).
std::vector<std::uint8_t> NatPmpAddressQuestion();
std::vector<std::uint8_t> NatPmpMappingQuestion(std::uint16_t internal, std::uint16_t external, std::uint32_t lifetime);

// An answer of the length and version NAT-PMP gives; none for anything else.
std::optional<NatPmpReply> ReadNatPmpReply(const std::uint8_t* bytes, std::size_t size);

// Asks `gateway` and waits for the answer to this question (its opcode, and for a mapping
// its internal port); false, with the reason, when none came or the gateway refused.
bool AskNatPmp(const Endpoint& gateway, const std::vector<std::uint8_t>& question, const Waiting& waiting,
               NatPmpReply& reply, std::string& why);

}  // namespace console::net
