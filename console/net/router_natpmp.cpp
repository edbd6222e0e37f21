/*
 * Builds NAT-PMP questions, reads the answers and runs the exchange with the gateway over UDP.
 * AskNatPmp takes a question made by one of the two builders, sends it, and passes each datagram
 * that arrives to ReadNatPmpReply. Since UDP may lose either message, it asks again after growing
 * pauses until an answer fits, the gateway refuses or the waiting ends. Numbers of more than one
 * byte travel high byte first.
 */
#include "console/net/router_natpmp.h"

#include "console/net/socket_calls.h"

#include <cerrno>

namespace console::net {
namespace {

constexpr std::uint8_t Version = 0;
constexpr std::uint8_t AddressOpcode = 0;
constexpr std::uint8_t UdpMappingOpcode = 1;
// An answer's opcode is its question's with this bit set: 128 for the address, 129 for a UDP
// mapping.
constexpr std::uint8_t AnswerBit = 128;
constexpr double FirstRetrySeconds = 0.25;

void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, static_cast<std::uint16_t>(value >> 16));
  Put16(bytes, static_cast<std::uint16_t>(value));
}

std::uint16_t Get16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

// The high half is widened before the shift; as a promoted int, a value of 0x8000 or more would be
// shifted into the sign bit.
std::uint32_t Get32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(Get16(bytes)) << 16 | Get16(bytes + 2);
}

// Meant for results other than 0; a 0 would read as a refusal too.
std::string Refusal(std::uint16_t result) {
  switch (result) {
    case 1:
      return "the gateway does not take this version of NAT-PMP";
    case 2:
      return "the gateway refused: not authorised";
    case 3:
      return "the gateway refused: its network is down";
    case 4:
      return "the gateway refused: it has no room for more";
    case 5:
      return "the gateway does not take it";
    default:
      return "the gateway refused (result " + std::to_string(result) + ")";
  }
}

}  // namespace

std::vector<std::uint8_t> NatPmpAddressQuestion() { return {Version, AddressOpcode}; }

std::vector<std::uint8_t> NatPmpMappingQuestion(std::uint16_t internal, std::uint16_t external,
                                                std::uint32_t lifetime) {
  std::vector<std::uint8_t> bytes{Version, UdpMappingOpcode};
  // Two reserved bytes, sent as zero. They put the internal port at offset 4, where AskNatPmp
  // reads it back, and bring the message to 12 bytes.
  Put16(bytes, 0);
  Put16(bytes, internal);
  Put16(bytes, external);
  Put32(bytes, lifetime);
  return bytes;
}

std::optional<NatPmpReply> ReadNatPmpReply(const std::uint8_t* bytes, std::size_t size) {
  // Eight bytes are the least that hold version, opcode, result and the gateway's clock, which is
  // not read here.
  if (size < 8 || bytes[0] != Version || (bytes[1] & AnswerBit) == 0) return std::nullopt;
  NatPmpReply reply;
  reply.opcode = bytes[1];
  reply.result = Get16(bytes + 2);
  // A refusal may come in the short form of any answer; a success has its kind's length.
  const std::size_t length = reply.opcode == (AnswerBit | AddressOpcode) ? 12 : 16;
  // The ports, address and lifetime stay 0 in a refusal, even one of full length.
  if (reply.result != 0 && (size == 8 || size == length)) return reply;
  if (size != length) return std::nullopt;
  if (length == 12) {
    reply.address = Get32(bytes + 8);
  } else {
    reply.internalPort = Get16(bytes + 8);
    reply.externalPort = Get16(bytes + 10);
    reply.lifetime = Get32(bytes + 12);
  }
  return reply;
}

bool AskNatPmp(const Endpoint& gateway, const std::vector<std::uint8_t>& question, const Waiting& waiting,
               NatPmpReply& reply, std::string& why) {
  const RouterSocket socket(SOCK_DGRAM);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(gateway.port);
  to.sin_addr.s_addr = htonl(gateway.address);
  // Connected, so the kernel keeps out every datagram that is not from the gateway.
  if (socket.Descriptor() < 0 || connect(static_cast<SocketHandle>(socket.Descriptor()), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    why = "could not ask the gateway";
    return false;
  }
  const std::uint8_t wanted = static_cast<std::uint8_t>(question[1] | AnswerBit);
  // An address question has only two bytes and no port; the 0 it gets here is never compared.
  const std::uint16_t internal = question.size() >= 6 ? Get16(question.data() + 4) : 0;
  double retry = FirstRetrySeconds;
  for (;;) {
    // A failed send is treated like a lost datagram: the next round asks again.
    [[maybe_unused]] const long sent = SendStream(socket.Descriptor(), question.data(), question.size());
    // Made once per question, so stray datagrams do not lengthen the pause. The pauses are 0.25,
    // 0.5, 1 second and so on, which puts the questions at about 0, 0.25, 0.75 and 1.75 seconds.
    const Waiting step = Within(retry, waiting);
    retry *= 2;
    for (;;) {
      const Awaited awaited = AwaitSocket(socket.Descriptor(), POLLIN, step);
      if (awaited == Awaited::Stopped) {
        why = "the host is ending";
        return false;
      }
      if (awaited == Awaited::Late) break;
      std::uint8_t bytes[64];
      const long got = ReceiveDatagram(socket.Descriptor(), bytes, sizeof bytes);
      // Nothing listens on the gateway's port (ICMP said so): no point asking again.
      if (got < 0 && LastSocketFault() == SocketFault::Refused) {
        why = "no answer";
        return false;
      }
      // The longest answer is 16 bytes. A datagram reported as longer than the buffer is dropped,
      // since reading it by `got` would run past the end.
      if (got <= 0 || static_cast<std::size_t>(got) > sizeof bytes) continue;
      const auto answer = ReadNatPmpReply(bytes, static_cast<std::size_t>(got));
      if (!answer || answer->opcode != wanted) continue;
      // Has to come before the port check: a refusal carries no port in its reply, so that check
      // would pass it over and the wait would go on.
      if (answer->result != 0) {
        why = Refusal(answer->result);
        return false;
      }
      if (wanted != (AnswerBit | AddressOpcode) && answer->internalPort != internal) continue;
      reply = *answer;
      return true;
    }
    // Only a pause that ran out leads here; the whole time left decides between asking again and
    // giving up.
    if (RouterClock::now() >= waiting.until) {
      why = "no answer";
      return false;
    }
  }
}

}  // namespace console::net
