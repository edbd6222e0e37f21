// The host's first look at a datagram, case by case: what goes on to ENet and what is
// dropped before ENet makes anything of it.
#include <gtest/gtest.h>

#include <functional>

#include "console/net/knock_check.h"
#include "net/peer_handshake.h"
#include "net/stranger.h"

using namespace console::net;
using strangers::ConnectRequest;

namespace {

ENetAddress At(std::uint32_t host, std::uint16_t port) {
  ENetAddress address{};
  address.host = host;
  address.port = port;
  return address;
}

TEST(KnockCheck, OnlyRequestsWithTheCodesTagGoOnAndACopyFromElsewhereDoesNot) {
  const DoorKey& door = peer_handshake::DoorOf("K7MQ2X9RTB4W");
  const KnockKey knock = KnockKeyOf(door);
  const KnockKey otherCode = KnockKeyOf(peer_handshake::DoorOf("K7MQ2X9RTB4X"));
  const ENetAddress guest = At(0x0100007f, 40000), sameAddressOtherPort = At(0x0100007f, 40001),
                    elsewhere = At(0x0200007f, 40000);
  const auto tagged = [&](std::uint32_t number) { return ConnectRequest(number, KnockTag(knock, number)); };
  const auto withoutSentTime = [&](std::uint32_t number) {
    std::vector<std::uint8_t> request = tagged(number);
    request[0] &= static_cast<std::uint8_t>(~(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8));
    request.erase(request.begin() + 2, request.begin() + 4);
    return request;
  };
  const auto changed = [&](std::uint32_t number, std::size_t at, std::uint8_t bits) {
    std::vector<std::uint8_t> request = tagged(number);
    request[at] ^= bits;
    return request;
  };
  std::vector<std::uint8_t> cutShort = tagged(17);
  cutShort.pop_back();
  const std::vector<std::uint8_t> forConnection = {0x80, 0x00, 0x12, 0x34, 0x01, 0x00, 0x00, 0x01};
  struct Step {
    const char* what;
    std::vector<std::uint8_t> datagram;
    ENetAddress from;
    bool admitted;
  } steps[] = {
      {"a request with the tag", tagged(7), guest, true},
      {"the same again from its own address and port: ENet's resend", tagged(7), guest, true},
      {"the same from another port of the address: a replay", tagged(7), sameAddressOtherPort, false},
      {"the same from another address", tagged(7), elsewhere, false},
      {"the first request of a number, from anywhere", tagged(8), elsewhere, true},
      {"a header without the send time", withoutSentTime(9), guest, true},
      {"no tag", ConnectRequest(10, 0), guest, false},
      {"the tag of another number", ConnectRequest(11, KnockTag(knock, 12)), guest, false},
      {"the tag of another code", ConnectRequest(13, KnockTag(otherCode, 13)), guest, false},
      {"the connection's number changed", changed(14, 4 + offsetof(ENetProtocolConnect, connectID), 1), guest, false},
      {"marked compressed", changed(15, 0, ENET_PROTOCOL_HEADER_FLAG_COMPRESSED >> 8), guest, false},
      {"another command than a connect request", changed(16, 4, ENET_PROTOCOL_COMMAND_CONNECT ^ ENET_PROTOCOL_COMMAND_PING), guest, false},
      {"cut short", cutShort, guest, false},
      {"one byte", {0xff}, guest, false},
      {"nothing", {}, guest, false},
      {"a datagram for a connection: ENet checks its address and session", forConnection, elsewhere, true},
  };
  KnockCheck check(door);
  long dropped = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(check.Admits(step.datagram.data(), step.datagram.size(), step.from), step.admitted) << step.what;
    dropped += step.admitted ? 0 : 1;
  }
  EXPECT_EQ(check.Dropped(), dropped);
}

}  // namespace
