// Any bytes as what a home router answers the host: the first byte picks the reader by its
// value modulo 7 (the corpus writes the digits 1 to 7: an HTTP answer on an open connection
// and on a closed one, an SSDP answer, a description, a SOAP answer, a NAT-PMP answer, an
// address), the rest is the answer. What must hold:
//   - no reader reads past the bytes, and each either takes them or gives a reason;
//   - what one takes is bounded by what came: a body no longer than the bytes, values no
//     longer than miniupnpc's room, numbers in their range;
//   - an HTTP answer read whole from a part of the bytes reads the same from all of them,
//     so the client may stop reading as soon as it is whole;
//   - an address is taken only when it parses strictly: http, a dotted IPv4 address, a port
//     from 1 to 65535, a path of printable characters, and it reads back the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/net/router_http.h"
#include "console/net/router_natpmp.h"
#include "console/net/router_ssdp.h"
#include "console/net/router_upnp.h"
#include "console/net/router_url.h"
#include "fuzz_check.h"

namespace {

using namespace console::net;

void CheckStrict(const RouterUrl& url) {
  FUZZ_CHECK(url.port != 0, "a port is from 1 to 65535");
  FUZZ_CHECK(!url.path.empty() && url.path.front() == '/', "a path starts with a slash");
  FUZZ_CHECK(url.path.size() <= MaxRouterUrlBytes, "a path is bounded");
  for (const char c : url.path) FUZZ_CHECK(c > ' ' && c <= '~' && c != '#', "a path is printable, without blanks");
  const auto again = ParseRouterUrl(UrlText(url));
  FUZZ_CHECK(again && *again == url, "an address reads back the same");
}

void Http(std::string_view bytes, bool ended) {
  HttpReply reply;
  std::string why;
  const HttpRead read = ReadHttpReply(bytes, ended, reply, why);
  FUZZ_CHECK(!(ended && read == HttpRead::Partial), "a closed connection's answer is whole or refused");
  if (read == HttpRead::Refused) FUZZ_CHECK(!why.empty(), "a refusal names its reason");
  if (read != HttpRead::Whole) return;
  FUZZ_CHECK(reply.status >= 200 && reply.status <= 599, "a status is a final one");
  FUZZ_CHECK(reply.body.size() <= bytes.size(), "a body is no longer than what came");
  if (ended) return;
  for (std::size_t eighth = 1; eighth < 8; ++eighth) {
    HttpReply early;
    std::string earlyWhy;
    if (ReadHttpReply(bytes.substr(0, bytes.size() * eighth / 8), false, early, earlyWhy) == HttpRead::Whole) {
      FUZZ_CHECK(early.status == reply.status && early.body == reply.body, "an answer whole early is the same later");
    }
  }
}

void Description(std::string_view bytes) {
  const RouterUrl from{0xC0A80101u, 5000, "/rootDesc.xml"};
  std::string why;
  const auto gateway = ReadDescription(bytes, from, why);
  if (!gateway) {
    FUZZ_CHECK(!why.empty(), "a refusal names its reason");
    return;
  }
  CheckStrict(gateway->control);
  const std::string_view type = gateway->serviceType;
  FUZZ_CHECK(type.starts_with("urn:schemas-upnp-org:service:WANIPConnection:") ||
                 type.starts_with("urn:schemas-upnp-org:service:WANPPPConnection:"),
             "a service is a WAN connection");
  for (const char c : type) FUZZ_CHECK(c > ' ' && c <= '~' && c != '"' && c != '<' && c != '&', "a type is plain");
}

void Soap(std::string_view bytes) {
  if (bytes.empty()) return;
  // The status from the first byte: mostly the two a SOAP answer has.
  const int status = bytes[0] & 1 ? 500 : bytes[0] & 2 ? 200 : 100 + static_cast<std::uint8_t>(bytes[0]);
  const HttpReply reply{status, std::string(bytes.substr(1))};
  SoapAnswer answer;
  std::string why;
  if (ReadSoapAnswer(reply, answer, why)) {
    FUZZ_CHECK(answer.done == (status == 200), "only a 200 is done");
    if (!answer.done) FUZZ_CHECK(answer.errorCode >= 0 && answer.errorCode <= 999, "an error code is three digits");
  } else {
    FUZZ_CHECK(!why.empty(), "a refusal names its reason");
  }
  for (const char* name : {"NewReservedPort", "NewExternalIPAddress", "errorCode"}) {
    if (const auto value = SoapValue(reply.body, name)) {
      FUZZ_CHECK(value->size() < 127 && value->size() <= reply.body.size(), "a value is bounded");
    }
  }
}

void NatPmp(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto reply = ReadNatPmpReply(data, bytes.size());
  if (!reply) return;
  FUZZ_CHECK(bytes.size() == 8 || bytes.size() == 12 || bytes.size() == 16, "an answer has one of NAT-PMP's lengths");
  FUZZ_CHECK(data[0] == 0 && (reply->opcode & 128) != 0, "an answer is of version 0 and an answer's kind");
  if (reply->result == 0) {
    FUZZ_CHECK(bytes.size() == (reply->opcode == 128 ? 12u : 16u), "a success has its kind's length");
  }
}

void Address(std::string_view bytes) {
  if (const auto url = ParseRouterUrl(bytes)) CheckStrict(*url);
  const RouterUrl base{0x0A000001u, 80, "/"};
  if (const auto url = ResolveRouterUrl(base, bytes)) CheckStrict(*url);
  if (const auto number = WholeNumber(bytes, 65535)) {
    FUZZ_CHECK(*number <= 65535 && !bytes.empty(), "a number is in range");
    for (const char c : bytes) FUZZ_CHECK(c >= '0' && c <= '9', "a number is digits only");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 7) {
    case 0:
      Http(bytes, false);
      break;
    case 1:
      Http(bytes, true);
      break;
    case 2:
      if (const auto url = ReadSsdpAnswer(bytes)) CheckStrict(*url);
      break;
    case 3:
      Description(bytes);
      break;
    case 4:
      Soap(bytes);
      break;
    case 5:
      NatPmp(bytes);
      break;
    case 6:
      Address(bytes);
      break;
  }
  return 0;
}
