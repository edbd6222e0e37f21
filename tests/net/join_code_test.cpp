#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "console/net/address_tally.h"
#include "console/net/join_code.h"

using namespace console::net;

namespace {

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

// Only codes of the drawn kind are taken, as typed or pasted: a chosen word, however long,
// is guessed far sooner than twelve drawn symbols.
TEST(JoinCode, OnlyCodesOfTheDrawnKindAreTakenWithoutCaseDashesOrBlanks) {
  struct Case {
    const char* typed;
    const char* normal;  // empty: refused, with `fault` in the reason
    const char* fault;
  } cases[] = {
      {"K7MQ-2X9R-TB4W", "K7MQ2X9RTB4W", ""},
      {"k7mq-2x9r-tb4w", "K7MQ2X9RTB4W", ""},
      {"K7MQ 2X9R TB4W", "K7MQ2X9RTB4W", ""},
      {" k7mq2x9rtb4w ", "K7MQ2X9RTB4W", ""},
      {"K7MQ-2X9R-TB4", "", "not 11"},
      {"K7MQ-2X9R-TB4W-A", "", "not 13"},
      {"", "", "not 0"},
      {"ABCDEFGH", "", "not 8"},
      {"passwordpass", "", "no O"},  // twelve letters, one of them never drawn
      {"ABCDEFGHJKMN", "ABCDEFGHJKMN", ""},  // any twelve drawn symbols
      {"K7MQ-2X9R-TB0W", "", "no 0"},
      {"K7MQ-2X9R-TBOW", "", "no O"},
      {"k7mq-2x9r-tbiw", "", "no I"},
      {"K7MQ-2X9R-TB4W!", "", "only letters and digits"},
      {"K7MQ-2X9R-TB4W\n", "", "only letters and digits"},
      {"K7MQ_2X9R_TB4W", "", "only letters and digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NormalCode(c.typed), c.normal);
    const std::string fault = CodeFault(c.typed);
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
  }
}

// The door key is slow to make; the tests make each once.
const DoorKey& DoorOf(const std::string& code) {
  static std::map<std::string, DoorKey> made;
  const auto found = made.find(code);
  return found != made.end() ? found->second : made[code] = DoorKeyOf(code);
}

TEST(JoinCode, OnlyTheRightCodeAnswersAChallenge) {
  Salt salt;
  Nonce host, peer;
  FillRandom(salt);
  FillRandom(host);
  FillRandom(peer);
  const CodeKey key = KeyOfCode(DoorOf("K7MQ2X9RTB4W"), salt);
  const Mac answer = PeerAnswer(key, Role::Guest, host, peer);
  EXPECT_TRUE(SameAnswer(answer, PeerAnswer(KeyOfCode(DoorKeyOf("K7MQ2X9RTB4W"), salt), Role::Guest, host, peer)));
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(KeyOfCode(DoorOf("K7MQ2X9RTB4X"), salt), Role::Guest, host, peer)));
  Salt otherSalt = salt;
  otherSalt[0] ^= 1;
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(KeyOfCode(DoorOf("K7MQ2X9RTB4W"), otherSalt), Role::Guest, host, peer)));
  // An answer holds only for its role and its challenge, and never stands for the host's.
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(key, Role::Watcher, host, peer)));
  Nonce otherHost = host;
  otherHost[31] ^= 1;
  EXPECT_FALSE(SameAnswer(answer, PeerAnswer(key, Role::Guest, otherHost, peer)));
  EXPECT_FALSE(SameAnswer(answer, HostAnswer(key, host, peer)));
}

// The tag of a connect request: the same for the same code and number, another for another
// code or number, so a stranger can only guess it (one in 2^32 a request).
TEST(JoinCode, AKnockTagHoldsForItsCodeAndItsNumber) {
  const KnockKey knock = KnockKeyOf(DoorOf("K7MQ2X9RTB4W"));
  const KnockKey other = KnockKeyOf(DoorOf("K7MQ2X9RTB4X"));
  EXPECT_EQ(KnockTag(knock, 12345), KnockTag(KnockKeyOf(DoorOf("K7MQ2X9RTB4W")), 12345));
  int same = 0;
  for (std::uint32_t number = 0; number < 1000; ++number) {
    same += KnockTag(knock, number) == KnockTag(other, number);
    same += KnockTag(knock, number) == KnockTag(knock, number + 1);
    same += KnockTag(knock, number) == 0 || KnockTag(knock, number) == number;
  }
  EXPECT_EQ(same, 0);
}

// Both sides of a handshake come to the same session key and the same key of the place,
// and nobody else does: not one who has the code and saw both challenges go by, nor a
// guest of another visit.
TEST(JoinCode, TheSessionAndThePlaceAreTheirTwoSidesAlone) {
  Salt salt;
  FillRandom(salt);
  const CodeKey key = KeyOfCode(DoorOf("K7MQ2X9RTB4W"), salt);
  const KeyPair host = DrawKeyPair(), peer = DrawKeyPair(), eavesdropper = DrawKeyPair();
  SessionKey hostSide{}, peerSide{}, guessed{};
  ASSERT_TRUE(SessionKeyOf(key, host.open, peer.open, host, peer.open, hostSide));
  ASSERT_TRUE(SessionKeyOf(key, host.open, peer.open, peer, host.open, peerSide));
  EXPECT_EQ(hostSide, peerSide);
  ASSERT_TRUE(SessionKeyOf(key, host.open, peer.open, eavesdropper, host.open, guessed));
  EXPECT_NE(guessed, hostSide);
  // A public key that would make the agreement known to all is refused.
  EXPECT_FALSE(SessionKeyOf(key, host.open, Nonce{}, host, Nonce{}, guessed));

  const KeyPair places = DrawKeyPair(), visit = DrawKeyPair(), otherVisit = DrawKeyPair();
  PlaceKey atHost{}, atGuest{}, atOther{};
  ASSERT_TRUE(PlaceKeyOf(places, visit.open, atHost));
  ASSERT_TRUE(PlaceKeyOf(visit, places.open, atGuest));
  ASSERT_TRUE(PlaceKeyOf(otherVisit, places.open, atOther));
  EXPECT_EQ(atHost, atGuest);
  EXPECT_NE(atHost, atOther);
  const Mac proof = PlaceProof(atGuest, host.open, peer.open);
  EXPECT_TRUE(SameAnswer(proof, PlaceProof(atHost, host.open, peer.open)));
  EXPECT_FALSE(SameAnswer(proof, PlaceProof(atHost, peer.open, host.open))) << "another handshake's proof";
  EXPECT_FALSE(SameAnswer(proof, PlaceProof(atOther, host.open, peer.open)));
}

// Five a minute: the sixth waits until the first of the five is a minute old, and an address
// that stops is let in again then, however long it went on before.
TEST(AddressTally, AtMostSoManyInAnyStretchOfTime) {
  const std::uint32_t address = 0x0100007f, other = 0x0200007f;
  struct Step {
    double at;
    std::uint32_t address;
    bool count;  // count one at `at`, after the look
    bool full;   // what Full says at `at`, before it is counted
  } steps[] = {
      {1, address, true, false},   {2, address, true, false},  {3, address, true, false},
      {4, address, true, false},   {5, address, true, false},  {5, address, false, true},
      {6, other, true, false},     {60.9, address, false, true},
      {61, address, true, false},  // the first of the five is a minute old: one more
      {61.5, address, false, true},
      {62, address, true, false},  {63, address, true, false}, {64, address, true, false},
      {65, address, true, false},  {65.5, address, false, true},
      {121, address, false, false},  // stopped: in again a minute after the first of its last five
  };
  AddressTally tally(5, 60);
  for (const Step& step : steps) {
    EXPECT_EQ(tally.Full(step.address, step.at), step.full) << "at " << step.at;
    if (step.count) tally.Count(step.address, step.at);
  }
}

TEST(AddressTally, AFloodOfAddressesKeepsTheTableBounded) {
  AddressTally tally(5, 60);
  for (std::uint32_t address = 0; address < 100000; ++address) tally.Count(address, address * 0.001);
  EXPECT_LE(tally.Remembered(), 4096u);
  // The latest ones are still counted.
  for (int i = 0; i < 4; ++i) tally.Count(99999, 100);
  EXPECT_TRUE(tally.Full(99999, 100));
}

TEST(JoinCode, SealedMessagesOpenOnlyUnderTheirKeyTheirWayAndUnchanged) {
  Salt salt;
  FillRandom(salt);
  const CodeKey code = KeyOfCode(DoorOf("K7MQ2X9RTB4W"), salt);
  const KeyPair hostPair = DrawKeyPair(), peerPair = DrawKeyPair();
  SessionKey session{};
  ASSERT_TRUE(SessionKeyOf(code, hostPair.open, peerPair.open, peerPair, hostPair.open, session));
  const std::vector<std::uint8_t> message = Encode(Keys{{"W", "a"}}, 3);
  const std::vector<std::uint8_t> sealed = Seal(session, false, message);
  ASSERT_EQ(sealed.size(), message.size() + SealBytes);
  std::vector<std::uint8_t> opened;
  ASSERT_TRUE(Unseal(session, false, sealed.data(), sealed.size(), opened));
  EXPECT_EQ(opened, message);

  EXPECT_FALSE(Unseal(session, true, sealed.data(), sealed.size(), opened)) << "the other way";
  const KeyPair otherPeer = DrawKeyPair();
  SessionKey other{};
  ASSERT_TRUE(SessionKeyOf(code, hostPair.open, otherPeer.open, otherPeer, hostPair.open, other));
  EXPECT_FALSE(Unseal(other, false, sealed.data(), sealed.size(), opened)) << "another session";
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::vector<std::uint8_t> changed = sealed;
    changed[i] ^= 0x20;
    EXPECT_FALSE(Unseal(session, false, changed.data(), changed.size(), opened)) << "byte " << i << " changed";
  }
  EXPECT_FALSE(Unseal(session, false, sealed.data(), sealed.size() - 1, opened));
  EXPECT_FALSE(Unseal(session, false, sealed.data(), HeaderBytes + SealBytes - 1, opened));
}

}  // namespace
