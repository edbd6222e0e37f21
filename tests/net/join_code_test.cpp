#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "console/net/join_code.h"
#include "console/net/wrong_code_bar.h"

using namespace console::net;

TEST(JoinCode, DrawnCodesAreReadableGroupsWithAtLeastFortyBits) {
  EXPECT_GE(DrawnCodeSymbols * std::log2(static_cast<double>(CodeAlphabet.size())), 40.0);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string code = DrawJoinCode();
    ASSERT_EQ(code.size(), 14u) << code;
    EXPECT_EQ(code[4], '-');
    EXPECT_EQ(code[9], '-');
    const std::string normal = NormalCode(code);
    ASSERT_EQ(normal.size(), 12u);
    for (const char c : normal) EXPECT_NE(CodeAlphabet.find(c), std::string::npos) << code;
    EXPECT_EQ(ShownCode(normal), code);
    seen.insert(normal);
  }
  EXPECT_EQ(seen.size(), 200u);
  for (const char lookalike : std::string("01OILU")) EXPECT_EQ(CodeAlphabet.find(lookalike), std::string::npos);
}

TEST(JoinCode, TypedCodesAreComparedWithoutCaseOrDashes) {
  struct Case {
    const char* typed;
    const char* normal;
  } cases[] = {
      {"k7mq-2x9r-tb4w", "K7MQ2X9RTB4W"},
      {"K7MQ 2X9R", "K7MQ2X9R"},
      {"abcdefgh", "ABCDEFGH"},
      {"abcdefg", ""},       // too short
      {"abcd-efg!", ""},     // not a letter or digit
      {"abcdefgh\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalCode(c.typed), c.normal) << c.typed;
}

TEST(JoinCode, OnlyTheRightCodeAnswersAChallenge) {
  Salt salt;
  Nonce host, peer;
  FillRandom(salt);
  FillRandom(host);
  FillRandom(peer);
  const CodeKey key = KeyOfCode("K7MQ2X9RTB4W", salt);
  const Mac answer = PeerAnswer(key, Role::Guest, host, peer);
  EXPECT_TRUE(SameAnswer(answer, PeerAnswer(KeyOfCode("K7MQ2X9RTB4W", salt), Role::Guest, host, peer)));
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(KeyOfCode("K7MQ2X9RTB4X", salt), Role::Guest, host, peer)));
  Salt otherSalt = salt;
  otherSalt[0] ^= 1;
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(KeyOfCode("K7MQ2X9RTB4W", otherSalt), Role::Guest, host, peer)));
  // An answer holds only for its role and its challenge, and never stands for the host's.
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(key, Role::Watcher, host, peer)));
  Nonce otherHost = host;
  otherHost[31] ^= 1;
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(key, Role::Guest, otherHost, peer)));
  EXPECT_FALSE(SameAnswer(answer, HostAnswer(key, host, peer)));
}

TEST(WrongCodeBar, FiveWrongCodesBarAnAddressForAMinute) {
  WrongCodeBar bar(5, 60);
  const std::uint32_t address = 0x0100007f, other = 0x0200007f;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FALSE(bar.WrongCode(address, i));
    EXPECT_FALSE(bar.Barred(address, i));
  }
  EXPECT_TRUE(bar.WrongCode(address, 5));
  EXPECT_TRUE(bar.Barred(address, 5));
  EXPECT_TRUE(bar.Barred(address, 64.9));
  EXPECT_FALSE(bar.Barred(other, 6));
  EXPECT_FALSE(bar.Barred(address, 65));
  // After the bar it starts afresh; a right code wipes the count.
  EXPECT_FALSE(bar.WrongCode(address, 66));
  for (int i = 0; i < 3; ++i) bar.WrongCode(other, 70);
  bar.RightCode(other);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(bar.WrongCode(other, 71));
}

TEST(JoinCode, SealedMessagesOpenOnlyUnderTheirKeyTheirWayAndUnchanged) {
  Salt salt;
  Nonce host, peer;
  FillRandom(salt);
  FillRandom(host);
  FillRandom(peer);
  const CodeKey code = KeyOfCode("K7MQ2X9RTB4W", salt);
  const SessionKey session = SessionKeyOf(code, host, peer);
  const std::vector<std::uint8_t> message = Encode(Keys{{"W", "a"}}, 3);
  const std::vector<std::uint8_t> sealed = Seal(session, false, message);
  ASSERT_EQ(sealed.size(), message.size() + SealBytes);
  std::vector<std::uint8_t> opened;
  ASSERT_TRUE(Unseal(session, false, sealed.data(), sealed.size(), opened));
  EXPECT_EQ(opened, message);

  EXPECT_FALSE(Unseal(session, true, sealed.data(), sealed.size(), opened)) << "the other way";
  Nonce otherPeer = peer;
  otherPeer[0] ^= 1;
  const SessionKey other = SessionKeyOf(code, host, otherPeer);
  EXPECT_FALSE(Unseal(other, false, sealed.data(), sealed.size(), opened)) << "another session";
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::vector<std::uint8_t> changed = sealed;
    changed[i] ^= 0x20;
    EXPECT_FALSE(Unseal(session, false, changed.data(), changed.size(), opened)) << "byte " << i << " changed";
  }
  EXPECT_FALSE(Unseal(session, false, sealed.data(), sealed.size() - 1, opened));
  EXPECT_FALSE(Unseal(session, false, sealed.data(), HeaderBytes + SealBytes - 1, opened));
}
