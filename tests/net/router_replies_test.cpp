// Reading what a router says, on its own: numbers, addresses, HTTP answers, SSDP answers,
// descriptions, SOAP answers and NAT-PMP messages. Each is taken only when all of it is
// well formed; anything else is refused, never half read.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

#include "console/net/net_link.h"
#include "console/net/router_http.h"
#include "console/net/router_natpmp.h"
#include "console/net/router_networks.h"
#include "console/net/router_ssdp.h"
#include "console/net/router_upnp.h"
#include "console/net/router_url.h"
#include "net/router_fake.h"

using namespace console::net;

namespace {

// One row of the number table: the text, the largest value allowed, the base to read it in, and
// the expected result.
struct NumberCase {
  const char* text;
  std::uint32_t most;
  int base;
  // Empty means the text must be refused. This keeps a refusal apart from a real zero, which "0"
  // yields.
  std::optional<std::uint32_t> value;
};

// The rows pair each limit with its neighbours: 65535 is taken at a limit of 65535, 70000 is not,
// and 99999999999 does not fit 32 bits at all. Signs, blanks, trailing letters and a "0x" prefix
// are refused even where a standard conversion would skip them or stop early.
TEST(RouterReplies, NumbersAreWholeOrNone) {
  const NumberCase cases[] = {
      {"7654", 65535, 10, 7654},     {"0", 65535, 10, 0},          {"65535", 65535, 10, 65535},
      {"abc", 65535, 10, {}},        {"70000", 65535, 10, {}},      {"-1", 65535, 10, {}},
      {"", 65535, 10, {}},           {" 1", 65535, 10, {}},         {"1 ", 65535, 10, {}},
      {"+1", 65535, 10, {}},         {"12abc", 65535, 10, {}},      {"99999999999", 0xFFFFFFFF, 10, {}},
      {"ff", 0xFFFF, 16, 255},       {"0x10", 0xFFFF, 16, {}},      {"1A", 0xFFFF, 16, 26},
  };
  // The text is printed in quotes so that a failing " 1", "1 " or empty row can be told apart.
  for (const NumberCase& c : cases) EXPECT_EQ(WholeNumber(c.text, c.most, c.base), c.value) << '"' << c.text << '"';
}

TEST(RouterReplies, DottedAddressesAreFourPlainParts) {
  // The first part lands in the highest byte: 192, 168, 1, 1 are C0, A8, 01, 01. The all-zero
  // address on the next line is still a value, not a refusal.
  EXPECT_EQ(DottedAddress("192.168.1.1"), 0xC0A80101u);
  EXPECT_EQ(DottedAddress("0.0.0.0"), 0u);
  for (const char* bad : {"192.168.01.1", "256.1.1.1", "1.2.3", "1.2.3.4.5", "1.2.3.4 ", "", "a.b.c.d", "1..2.3",
                          "1.2.3.-4", "router.local", "0x7f.0.0.1"}) {
    EXPECT_EQ(DottedAddress(bad), std::nullopt) << bad;
  }
  // The reverse direction, using the number from the first check, so the two functions must agree
  // on byte order.
  EXPECT_EQ(DottedText(0xC0A80101u), "192.168.1.1");
}

TEST(RouterReplies, UrlsAreFollowedOnlyWhenPlain) {
  EXPECT_EQ(ParseRouterUrl("http://192.168.1.1:5000/rootDesc.xml"), (RouterUrl{0xC0A80101u, 5000, "/rootDesc.xml"}));
  // The scheme is matched without regard to case, a missing port becomes 80, and the query stays
  // part of the path. With no path at all, as in the next check, the path is "/".
  EXPECT_EQ(ParseRouterUrl("HTTP://10.0.0.1/x?y=1"), (RouterUrl{0x0A000001u, 80, "/x?y=1"}));
  EXPECT_EQ(ParseRouterUrl("http://10.0.0.1"), (RouterUrl{0x0A000001u, 80, "/"}));
  // A host must be a dotted address, so names, user parts and bracketed IPv6 are out. Blanks and
  // line ends matter because the path is later written into a request line, where "\r\nHost: x"
  // would become a header of its own.
  for (const char* bad : {"https://10.0.0.1/", "http://router.local/x", "http://10.0.0.1:70000/", "http://10.0.0.1:/",
                          "http://10.0.0.1:0/", "http://10.0.0.1:-1/", "http://10.0.0.1:abc/", "http://user@10.0.0.1/",
                          "http://10.0.0.1/a b", "http://10.0.0.1/a\r\nHost: x", "http://[::1]:80/", "http://10.0.0.1#x",
                          "http://10.0.0.1/#x", "10.0.0.1/x", "http://10.0.0.1 /", ""}) {
    EXPECT_EQ(ParseRouterUrl(bad), std::nullopt) << bad;
  }
  // The prefix alone is 16 characters, so this text is 16 over the limit though otherwise well
  // formed.
  EXPECT_EQ(ParseRouterUrl("http://10.0.0.1/" + std::string(MaxRouterUrlBytes, 'a')), std::nullopt);
}

TEST(RouterReplies, ReferencesResolveOnTheBaseAsUpnpJoinsThem) {
  const RouterUrl base{0xC0A80101u, 5000, "/rootDesc.xml"};
  EXPECT_EQ(ResolveRouterUrl(base, "/ctl/IPConn"), (RouterUrl{0xC0A80101u, 5000, "/ctl/IPConn"}));
  // Without a leading slash the result is the same as above, since the base document itself sits
  // at the root.
  EXPECT_EQ(ResolveRouterUrl(base, "ctl/IPConn"), (RouterUrl{0xC0A80101u, 5000, "/ctl/IPConn"}));
  // A full URL replaces the base's address and port as well as its path, but still has to pass the
  // rules for plain URLs.
  EXPECT_EQ(ResolveRouterUrl(base, "http://192.168.1.2:1/c"), (RouterUrl{0xC0A80102u, 1, "/c"}));
  EXPECT_EQ(ResolveRouterUrl(base, "/a b"), std::nullopt);
  EXPECT_EQ(ResolveRouterUrl(base, "http://192.168.1.2:99999/c"), std::nullopt);
  EXPECT_EQ(UrlText(base), "http://192.168.1.1:5000/rootDesc.xml");
}

// One row of the answer table: bytes received so far, whether the connection has closed, and what
// the reader must conclude.
struct HttpCase {
  const char* what;
  std::string bytes;
  // True once the router has closed the connection. The same bytes can be Partial before the close
  // and Refused, or Whole, after it.
  bool ended;
  HttpRead read;
  std::string body;  // when whole; else a part of the reason when refused
};

TEST(RouterReplies, HttpAnswersAreReadWholeOrRefused) {
  // In the "chunked" row, 5 bytes "hello" and 1 byte "!" join to "hello!", with the extension
  // ";x=y" ignored. Chunk lengths are hexadecimal, so 10001 is 65537, one over 64 KB. Oversized
  // lengths are expected as Refused while the connection is still open, so the reader must judge
  // them from the number without waiting for the data.
  const HttpCase cases[] = {
      {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, HttpRead::Whole, "hello"},
      {"a length, more behind", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", false, HttpRead::Whole, "he"},
      {"a length, not yet all", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", false, HttpRead::Partial, ""},
      {"a length, cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", true, HttpRead::Refused, "cut short"},
      {"head not yet all", "HTTP/1.1 200 OK\r\nContent-Le", false, HttpRead::Partial, ""},
      {"read to the close", "HTTP/1.0 200 OK\r\n\r\nall of it", true, HttpRead::Whole, "all of it"},
      {"not closed yet", "HTTP/1.0 200 OK\r\n\r\nall of it", false, HttpRead::Partial, ""},
      {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", false, HttpRead::Whole, "hi"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1;x=y\r\n!\r\n0\r\n\r\n", false,
       HttpRead::Whole, "hello!"},
      {"chunked with trailers", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n2\r\nhi\r\n0\r\nX: y\r\n\r\n",
       false, HttpRead::Whole, "hi"},
      {"chunked, not yet all", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", false,
       HttpRead::Partial, ""},
      {"chunked, cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true,
       HttpRead::Refused, "cut short"},
      {"chunk length abc", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nabcx\r\n", false, HttpRead::Refused,
       "chunk length"},
      {"chunk length -1", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-1\r\n", false, HttpRead::Refused,
       "chunk length"},
      {"chunk over 64 KB", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n", false, HttpRead::Refused,
       "chunk length"},
      {"chunk longer than it says", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nhello\r\n", false,
       HttpRead::Refused, "longer"},
      {"Content-Length abc", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n", false, HttpRead::Refused,
       "Content-Length"},
      {"Content-Length -1", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, HttpRead::Refused,
       "Content-Length"},
      {"Content-Length empty", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n", false, HttpRead::Refused,
       "Content-Length"},
      {"Content-Length 70000", "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n", false, HttpRead::Refused,
       "Content-Length"},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false,
       HttpRead::Refused, "two lengths"},
      {"an encoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false, HttpRead::Refused,
       "encoding"},
      {"status abc", "HTTP/1.1 abc OK\r\n\r\n", true, HttpRead::Refused, "not HTTP"},
      {"status 70000", "HTTP/1.1 70000 OK\r\n\r\n", true, HttpRead::Refused, "not HTTP"},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", true, HttpRead::Refused, "not HTTP"},
      {"interim", "HTTP/1.1 100 Continue\r\n\r\n", false, HttpRead::Refused, "interim"},
      {"folded header", "HTTP/1.1 200 OK\r\nX: a\r\n b\r\n\r\n", false, HttpRead::Refused, "header"},
      {"header without colon", "HTTP/1.1 200 OK\r\nnonsense\r\n\r\n", false, HttpRead::Refused, "header"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, HttpRead::Whole, ""},
      {"nothing", "", true, HttpRead::Refused, "cut short"},
  };
  for (const HttpCase& c : cases) {
    // A fresh reply and reason per row, so nothing left by an earlier row can satisfy a later
    // check.
    HttpReply reply;
    std::string why;
    const HttpRead read = ReadHttpReply(c.bytes, c.ended, reply, why);
    EXPECT_EQ(read, c.read) << c.what << ": " << why;
    // The expected text means a body or a reason depending on the outcome, so it is compared only
    // when both sides agree on that outcome. A mismatch has already been reported above, and
    // Partial rows check neither.
    if (read == HttpRead::Whole && c.read == HttpRead::Whole) {
      EXPECT_EQ(reply.body, c.body) << c.what;
    }
    if (read == HttpRead::Refused && c.read == HttpRead::Refused) {
      EXPECT_NE(why.find(c.body), std::string::npos) << c.what << ": " << why;
    }
  }
}

TEST(RouterReplies, RequestsHoldOnlyTheirOwnLines) {
  const RouterUrl url{0xC0A80101u, 5000, "/ctl/IPConn"};
  // Compared in full, so an extra or missing header fails. "Connection: close" lets an answer
  // without a length be read up to the close.
  EXPECT_EQ(HttpGet(url), "GET /ctl/IPConn HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nConnection: close\r\n\r\n");
  const std::string post = HttpPost(url, "urn:x#Y", "<b/>");
  // The body "<b/>" is 4 bytes. Searching with the line ends on both sides proves the header
  // stands on a line of its own.
  EXPECT_NE(post.find("\r\nContent-Length: 4\r\n"), std::string::npos) << post;
  EXPECT_NE(post.find("\r\nSOAPAction: \"urn:x#Y\"\r\n"), std::string::npos) << post;
  // The body must follow the blank line directly and end the request, or the length sent would not
  // match it.
  EXPECT_TRUE(post.ends_with("\r\n\r\n<b/>")) << post;
}

TEST(RouterReplies, SsdpAnswersGiveTheirDescription) {
  EXPECT_EQ(ReadSsdpAnswer("HTTP/1.1 200 OK\r\nST: x\r\nLOCATION: http://192.168.1.1:5000/rootDesc.xml\r\n\r\n"),
            (RouterUrl{0xC0A80101u, 5000, "/rootDesc.xml"}));
  // A looser but accepted form: bare line ends, a lower-case name, no blank after the colon and no
  // empty line at the end.
  EXPECT_EQ(ReadSsdpAnswer("HTTP/1.1 200 OK\nlocation:http://192.168.1.1/d\n"), (RouterUrl{0xC0A80101u, 80, "/d"}));
  // A good location is not enough: the first line must be an answer with status 200, so a NOTIFY,
  // a 404 and a four-digit "2000" are refused. The other rows lack a location or give one that is
  // not a plain URL.
  for (const char* bad : {"HTTP/1.1 200 OK\r\nST: x\r\n\r\n", "HTTP/1.1 200 OK\r\nLOCATION: http://gw.local/d\r\n",
                          "HTTP/1.1 404 Not Found\r\nLOCATION: http://192.168.1.1/d\r\n",
                          "NOTIFY * HTTP/1.1\r\nLOCATION: http://192.168.1.1/d\r\n",
                          "HTTP/1.1 2000 OK\r\nLOCATION: http://192.168.1.1/d\r\n",
                          "HTTP/1.1 200 OK\r\nLOCATION: http://192.168.1.1:99999/d\r\n", ""}) {
    EXPECT_EQ(ReadSsdpAnswer(bad), std::nullopt) << bad;
  }
}

// Builds a description from the fake router's template by swapping in the control address and
// service type, and adding a URLBase when one is given. The template must contain the searched
// texts: if one is missing, find returns npos and replace throws std::out_of_range.
std::string DescriptionWith(const std::string& control, const std::string& base = "",
                            const std::string& type = "urn:schemas-upnp-org:service:WANIPConnection:1") {
  std::string xml = router_fake::GatewayDescription();
  // 9 is the length of "{control}", so the placeholder goes entirely.
  xml.replace(xml.find("{control}"), 9, control);
  const std::string wan = "urn:schemas-upnp-org:service:WANIPConnection:1";
  xml.replace(xml.find(wan), wan.size(), type);
  // Replacing zero characters inserts the element before specVersion. An empty base leaves the
  // element out rather than writing an empty one.
  if (!base.empty()) xml.replace(xml.find("<specVersion>"), 0, "<URLBase>" + base + "</URLBase>");
  return xml;
}

TEST(RouterReplies, DescriptionsGiveTheirWanConnection) {
  const RouterUrl from{0xC0A80101u, 5000, "/rootDesc.xml"};
  std::string why;
  // With no URLBase, the control path is resolved against the address the description was fetched
  // from.
  auto gateway = ReadDescription(DescriptionWith("/ctl/IPConn"), from, why);
  ASSERT_TRUE(gateway) << why;
  EXPECT_EQ(gateway->control, (RouterUrl{0xC0A80101u, 5000, "/ctl/IPConn"}));
  EXPECT_EQ(gateway->serviceType, "urn:schemas-upnp-org:service:WANIPConnection:1");
  gateway = ReadDescription(DescriptionWith("ctl", "http://192.168.1.9:80/"), from, why);
  ASSERT_TRUE(gateway) << why;
  EXPECT_EQ(gateway->control, (RouterUrl{0xC0A80109u, 80, "/ctl"}));
  // A PPP connection service is accepted too, and so is version 2.
  gateway = ReadDescription(DescriptionWith("/c", "", "urn:schemas-upnp-org:service:WANPPPConnection:2"), from, why);
  ASSERT_TRUE(gateway) << why;

  struct Bad {
    std::string xml;
    const char* why;
  };
  // The reasons separate two cases: a WAN service was found but its address cannot be used, or no
  // such service was found. The type must match to its end, so a missing version or text after it
  // counts as not found. An empty control address is malformed, not a stand-alone "/".
  const Bad bads[] = {
      {DescriptionWith("http://192.168.1.1:99999/c"), "malformed address"},
      {DescriptionWith("http://gateway.local/c"), "malformed address"},
      {DescriptionWith(""), "malformed address"},
      {DescriptionWith("/c", "http://192.168.1.1:abc/"), "malformed address"},
      {DescriptionWith("/" + std::string(200, 'c')), "malformed address"},
      {DescriptionWith("/c", "", "urn:schemas-upnp-org:service:WANIPConnection:1\"evil"), "no internet gateway"},
      {DescriptionWith("/c", "", "urn:schemas-upnp-org:service:WANIPConnection:"), "no internet gateway"},
      {DescriptionWith("/c", "", "urn:schemas-upnp-org:service:Printer:1"), "no internet gateway"},
      {"<root><device>", "no internet gateway"},
      {"", "no internet gateway"},
  };
  for (const Bad& bad : bads) {
    // Neighbouring rows expect the same reason, so without clearing, an old one could hide a
    // reason that was not set.
    why.clear();
    EXPECT_EQ(ReadDescription(bad.xml, from, why), std::nullopt) << bad.xml;
    EXPECT_NE(why.find(bad.why), std::string::npos) << why;
  }
}

// The return value says whether the answer could be understood, and done says whether the router
// carried out the request. A well-formed refusal therefore returns true with done false.
TEST(RouterReplies, SoapAnswersAreDoneOrAWellFormedRefusal) {
  SoapAnswer answer;
  std::string why;
  HttpReply reply{200, "<s:Envelope><s:Body><u:R><NewReservedPort>7655</NewReservedPort></u:R></s:Body></s:Envelope>"};
  ASSERT_TRUE(ReadSoapAnswer(reply, answer, why)) << why;
  EXPECT_TRUE(answer.done);
  // Values are found by element name and returned as text, so turning "7655" into a port is left
  // to the caller. A missing element gives nullopt, as does an overlong value of 200 characters.
  EXPECT_EQ(SoapValue(answer.body, "NewReservedPort"), "7655");
  EXPECT_EQ(SoapValue(answer.body, "NewExternalIPAddress"), std::nullopt);
  EXPECT_EQ(SoapValue("<a><B>" + std::string(200, '1') + "</B></a>", "B"), std::nullopt);

  const std::string fault = router_fake::Fault("718");
  // The fake builds a complete HTTP answer, while ReadSoapAnswer takes one already read. Adding 4
  // steps past "\r\n\r\n" and leaves the body.
  reply = HttpReply{500, fault.substr(fault.find("\r\n\r\n") + 4)};
  ASSERT_TRUE(ReadSoapAnswer(reply, answer, why)) << why;
  // The same answer object held done as true from the success above, so this also checks that it
  // is overwritten.
  EXPECT_FALSE(answer.done);
  EXPECT_EQ(answer.errorCode, 718);
  // 718 is accepted and 1000 is not, so error codes have an upper bound besides having to be whole
  // numbers.
  for (const char* code : {"abc", "-1", "", "1000", "7 18"}) {
    const std::string bad = router_fake::Fault(code);
    reply = HttpReply{500, bad.substr(bad.find("\r\n\r\n") + 4)};
    EXPECT_FALSE(ReadSoapAnswer(reply, answer, why)) << code;
  }
  // With no fault in the body, the HTTP status itself becomes the reason.
  reply = HttpReply{404, ""};
  EXPECT_FALSE(ReadSoapAnswer(reply, answer, why));
  EXPECT_EQ(why, "the router answered HTTP 404");
}

TEST(RouterReplies, NatPmpAnswersHaveTheirKindsLength) {
  // Version 0, then 128 plus the operation, a two-byte result and a four-byte time, followed by
  // the address. Numbers are big-endian: 203, 0, 113, 7 give 0xCB007107.
  const std::uint8_t address[] = {0, 128, 0, 0, 0, 0, 1, 0, 203, 0, 113, 7};
  auto reply = ReadNatPmpReply(address, sizeof address);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->address, 0xCB007107u);
  // The mapping's own fields start at byte 8: 0x9CBB is 40123, 0x1DE6 is 7654 and 0x00000258 is
  // 600 seconds.
  const std::uint8_t mapping[] = {0, 129, 0, 0, 0, 0, 1, 0, 0x9C, 0xBB, 0x1D, 0xE6, 0, 0, 2, 0x58};
  reply = ReadNatPmpReply(mapping, sizeof mapping);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->internalPort, 40123);
  EXPECT_EQ(reply->externalPort, 7654);
  EXPECT_EQ(reply->lifetime, 600u);
  // A refusal is a valid reply of 8 bytes. Callers must look at result, since getting a reply does
  // not mean the mapping was made.
  const std::uint8_t refused[] = {0, 129, 0, 2, 0, 0, 1, 0};
  reply = ReadNatPmpReply(refused, sizeof refused);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->result, 2);
  EXPECT_FALSE(ReadNatPmpReply(address, 11));           // a byte short
  EXPECT_FALSE(ReadNatPmpReply(mapping, 12));           // a mapping of an address's length
  EXPECT_FALSE(ReadNatPmpReply(mapping, 8));            // a success in a refusal's length
  // Identical to the address answer except for the version byte, so that byte alone causes the
  // refusal.
  const std::uint8_t version1[] = {1, 128, 0, 0, 0, 0, 1, 0, 203, 0, 113, 7};
  EXPECT_FALSE(ReadNatPmpReply(version1, sizeof version1));
  // A request has the operation without the added 128. At 12 bytes it is as long as an address
  // answer, so length alone could not tell them apart. The same bytes then serve as the expected
  // output for NatPmpMappingQuestion.
  const std::uint8_t question[] = {0, 1, 0, 0, 0x9C, 0xBB, 0x1D, 0xE6, 0, 0, 2, 0x58};
  EXPECT_FALSE(ReadNatPmpReply(question, sizeof question));
  EXPECT_EQ(NatPmpMappingQuestion(40123, 7654, 600), std::vector<std::uint8_t>(std::begin(question), std::end(question)));
}

// The input has the layout of Linux's /proc/net/route, where addresses are hexadecimal with their
// bytes in reverse on little-endian machines: 0101A8C0 is 192.168.1.1.
TEST(RouterReplies, TheDefaultGatewayIsTheDefaultRoutesLowestMetric) {
  const std::string heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // The wlan0 route wins with metric 50 against 100, though it comes second. The last row has
  // metric 0 but a destination other than zero, so it is not a default route and must not take
  // part.
  EXPECT_EQ(DefaultGatewayOf(heading + "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                       "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t50\t00000000\t0\t0\t0\n"
                                       "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"),
            0xC0A80101u);
  EXPECT_EQ(DefaultGatewayOf(heading + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"), std::nullopt);
  // An unreadable gateway yields no address, not zero.
  EXPECT_EQ(DefaultGatewayOf(heading + "eth0\t00000000\tXYZ\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"), std::nullopt);
  EXPECT_EQ(DefaultGatewayOf(""), std::nullopt);
}

TEST(RouterReplies, OutsideAddressesOffTheInternetAreKnown) {
  for (const char* address : {"0.1.2.3", "10.1.2.3", "100.64.0.1", "100.127.255.255", "127.0.0.1", "169.254.1.1",
                              "172.16.0.1", "172.31.255.255", "192.0.2.1", "192.168.1.1", "198.18.0.1", "198.19.255.1",
                              "198.51.100.7", "203.0.113.7", "224.0.0.1", "255.255.255.255"}) {
    // The optional is dereferenced unchecked, so texts added to these lists must be valid dotted
    // addresses.
    EXPECT_FALSE(PublicAddress(*DottedAddress(address))) << address;
  }
  for (const char* address : {"1.1.1.1", "11.22.33.44", "100.63.255.255", "100.128.0.1", "172.15.255.255",
                              "172.32.0.1", "192.169.0.1", "198.20.0.1", "223.255.255.255"}) {
    EXPECT_TRUE(PublicAddress(*DottedAddress(address))) << address;
  }
}

TEST(RouterReplies, LoopbackIsThisMachinesOwnNetwork) {
  EXPECT_TRUE(OnOwnNetwork("127.44.0.1"));
  EXPECT_FALSE(OnOwnNetwork("127.1"));
}

// A failure on the router's thread ends that thread alone, with a message.
TEST(NetworkThreads, ASideThreadsFailureEndsOnlyIt) {
  // Capturing has to start before the failure, or the message would go to the real stderr and the
  // comparison would see nothing.
  testing::internal::CaptureStderr();
  // Reaching the next line is part of the check: the exception must be caught inside RunSideThread
  // and turned into a message naming the task and the exception's text.
  RunSideThread("asking the router", [] { throw std::invalid_argument("stoi"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "snorvels: asking the router failed: stoi\n");
}

// The link's own thread cannot fail alone: the program ends with a message, not an abort.
TEST(NetworkThreads, ALinksFailureEndsTheProgramWithAMessage) {
  // EXPECT_EXIT runs the call in a child process, so the test program survives it. An uncaught
  // exception would normally abort with a signal, which ExitedWithCode(1) does not accept. The
  // text is a pattern searched for in the child's stderr.
  EXPECT_EXIT(RunNetworkThread([] { throw std::invalid_argument("stoi"); }), testing::ExitedWithCode(1),
              "snorvels: the network failed: stoi");
}

}  // namespace
