/*
 * Checks the wire format of the network messages by encoding a message to bytes and decoding it
 * again, or by spoiling the bytes and reading the reason Decode gives. The tests share one set of
 * sample messages and two helpers, one for bytes that must decode and one for bytes that must not.
 * Spoiled messages are mostly made by encoding a good one and patching single bytes at fixed
 * offsets, so a change to the layout moves those offsets too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "console/net/net_message.h"

using namespace console::net;

namespace {

// A function that returns a value cannot use ASSERT_TRUE, so a failed decode is recorded and the
// caller carries on. If the wrong kind of message came back, the caller's std::get then throws.
Decoded RoundTrip(const Message& message, std::uint32_t sequence = 7) {
  const std::vector<std::uint8_t> bytes = Encode(message, sequence);
  Decoded decoded;
  std::string error;
  EXPECT_TRUE(Decode(bytes.data(), bytes.size(), MaxHostMessageBytes, decoded, error)) << error;
  EXPECT_EQ(decoded.sequence, sequence);
  EXPECT_EQ(decoded.message.index(), message.index());
  return decoded;
}

// Returns the reason Decode gave. Bytes that decode after all fail the expectation here, whatever
// the caller then makes of the text.
std::string WhyRefused(std::vector<std::uint8_t> bytes, std::size_t maxBytes = MaxHostMessageBytes) {
  Decoded decoded;
  std::string error;
  EXPECT_FALSE(Decode(bytes.data(), bytes.size(), maxBytes, decoded, error));
  return error;
}

// One of every message, each field away from its start value.
std::vector<Message> EveryMessage() {
  // The tests pick messages by their position in the returned list, so a new one in the middle
  // shifts the indices they use.
  Hello hello;
  hello.salt.fill(3);
  hello.nonce.fill(4);
  Join join{Role::Watcher, {}, {}};
  join.nonce.fill(5);
  join.answer.fill(6);
  Welcome welcome;
  welcome.answer.fill(9);
  // The second region ends exactly on the bottom edge, 464 + 16 = 480. The three packed bytes are
  // arbitrary, since Decode hands them on as they are, but the cut-short test counts on there
  // being three.
  Frame frame{12.5, false, {{16, 32, 48, 16}, {0, 464, 640, 16}}, {1, 2, 3}};
  // The braces make a key of two characters, a zero and 72. With parentheses it would be zero
  // copies of character 72, an empty string.
  Line keysLine{Line::Kind::Keys, {"W", std::string{'\0', 72}, "\r"}, {{3, 1.0, 2}}, 0};
  Line waitLine{Line::Kind::Wait, {}, {}, 2.5};
  // A tone at a start of its own, one that follows it as long, one of a fraction of a hertz.
  Tones tones{1.5, {{1.5, 1.75, 440, 0.1, false}, {1.5, 1.75 + 0.1 / 18.2, 440, 0.1, false}, {1.5, 3, 523.25, 2, true}}};
  return {hello, join, welcome, Refused{Refusal::TooManyTries}, frame, tones,
          Keys{{"a", std::string{'\0', 83}}}, keysLine, waitLine, LineDone{}, Bye{}};
}

}  // namespace

TEST(NetMessage, EveryMessageComesBackAsItWent) {
  const std::vector<Message> messages = EveryMessage();
  const Decoded hello = RoundTrip(messages[0]);
  EXPECT_EQ(std::get<Hello>(hello.message).salt, std::get<Hello>(messages[0]).salt);
  EXPECT_EQ(std::get<Hello>(hello.message).nonce, std::get<Hello>(messages[0]).nonce);
  const Join join = std::get<Join>(RoundTrip(messages[1]).message);
  EXPECT_EQ(join.role, Role::Watcher);
  EXPECT_EQ(join.answer, std::get<Join>(messages[1]).answer);
  EXPECT_EQ(std::get<Refused>(RoundTrip(messages[3]).message).reason, Refusal::TooManyTries);
  const Frame frame = std::get<Frame>(RoundTrip(messages[4]).message);
  EXPECT_EQ(frame.regions, std::get<Frame>(messages[4]).regions);
  EXPECT_EQ(frame.packed, std::get<Frame>(messages[4]).packed);
  EXPECT_EQ(frame.hostClock, 12.5);
  const Tones tones = std::get<Tones>(RoundTrip(messages[5]).message);
  const Tones& sent = std::get<Tones>(messages[5]);
  // Stops the test on a wrong count, as the loop below indexes both lists.
  ASSERT_EQ(tones.tones.size(), sent.tones.size());
  for (std::size_t i = 0; i < tones.tones.size(); ++i) {
    // The clock travels once per message, and decoding gives it to each tone.
    EXPECT_EQ(tones.tones[i].hostClock, 1.5);
    // Starts are compared exactly, also for the second tone, whose start is worked out from the
    // tone before it: 1.75 + 0.1 / 18.2.
    EXPECT_EQ(tones.tones[i].start, sent.tones[i].start) << "tone " << i;
    EXPECT_EQ(tones.tones[i].frequency, sent.tones[i].frequency) << "tone " << i;
    EXPECT_EQ(tones.tones[i].ticks, sent.tones[i].ticks) << "tone " << i;
    EXPECT_EQ(tones.tones[i].newSound, sent.tones[i].newSound) << "tone " << i;
  }
  EXPECT_EQ(std::get<Keys>(RoundTrip(messages[6]).message).keys, std::get<Keys>(messages[6]).keys);
  const Line line = std::get<Line>(RoundTrip(messages[7]).message);
  EXPECT_EQ(line.keys, std::get<Line>(messages[7]).keys);
  EXPECT_EQ(line.pads, std::get<Line>(messages[7]).pads);
  EXPECT_EQ(std::get<Line>(RoundTrip(messages[8]).message).seconds, 2.5);
  RoundTrip(messages[9], 0);
  // Sequence numbers close to the top of 32 bits must survive as well as 0.
  RoundTrip(messages[10], 0xfffffffe);
}

TEST(NetMessage, EveryCutShortOrLengthenedMessageIsRefused) {
  for (const Message& message : EveryMessage()) {
    const std::vector<std::uint8_t> bytes = Encode(message, 1);
    // A frame's compressed pixels run to its end, so only its fixed fields can be cut.
    const std::size_t whole = std::holds_alternative<Frame>(message) ? bytes.size() - 3 : bytes.size();
    for (std::size_t size = 0; size < whole; ++size) {
      EXPECT_NE(WhyRefused({bytes.begin(), bytes.begin() + static_cast<long>(size)}).find("cut short"), std::string::npos)
          << "message " << message.index() << " cut to " << size;
    }
    // A byte added to a frame would count as more compressed pixels, so there is no surplus to
    // refuse.
    if (std::holds_alternative<Frame>(message)) continue;
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(WhyRefused(longer), "1 bytes too many") << "message " << message.index();
  }
}

// A sweep's tones follow one another, as long each, at whole hertz: beyond the first, each
// takes three bytes (its flags and its frequency), so a closing sweep fits a thin link.
TEST(NetMessage, ASweepsTonesTakeThreeBytesEach) {
  Tones sweep{2.0, {}};
  double start = 2.0;
  for (int frequency = 100; frequency <= 1000; frequency += 100) {
    sweep.tones.push_back({2.0, start, static_cast<double>(frequency), 0.1, frequency == 100});
    // Adds up the starts one tone at a time, at 18.2 ticks a second, so that each is exactly the
    // start before plus its length: 2.0, then about 2.0055. A start rounded differently would not
    // count as following.
    start += 0.1 / 18.2;
  }
  const std::vector<std::uint8_t> bytes = Encode(sweep, 7);
  // Clock and count, then the first tone in full (flags, start, frequency, length), then nine
  // tones of three bytes.
  EXPECT_EQ(bytes.size(), HeaderBytes + 8 + 2 + (1 + 8 + 2 + 8) + 9 * 3);
  const Tones back = std::get<Tones>(RoundTrip(sweep).message);
  for (std::size_t i = 0; i < sweep.tones.size(); ++i) EXPECT_EQ(back.tones[i].start, sweep.tones[i].start);
}

TEST(NetMessage, FieldsOutsideTheirRangesAreRefused) {
  const auto encoded = [](const Message& m) { return Encode(m, 0); };
  std::vector<std::uint8_t> otherVersion = encoded(Bye{});
  // Byte 0 is the version and byte 1 the type; the body starts at byte 6, after the sequence
  // number.
  otherVersion[0] = ProtocolVersion + 1;
  std::vector<std::uint8_t> unknownType = encoded(Bye{});
  unknownType[1] = 99;
  std::vector<std::uint8_t> badRole = encoded(Join{});
  badRole[6] = 3;
  std::vector<std::uint8_t> badReason = encoded(Refused{});
  badReason[6] = 0;
  std::vector<std::uint8_t> longKey = encoded(Keys{{"ab"}});
  // Byte 6 counts the keys and byte 7 is the first key's length. The added 'c' makes the message
  // as long as it claims, so it is refused for the key's length and not as cut short.
  longKey[7] = 3;
  longKey.push_back('c');
  const auto tone = [&](double start, double frequency, double ticks) {
    return encoded(Tones{0, {ToneMessage{0, start, frequency, ticks, true}}});
  };
  // Header, clock, count 2, then a first tone (its flags at byte 16) and a second.
  std::vector<std::uint8_t> badFlags = tone(0, 440, 1);
  badFlags[16] |= 0x40;
  std::vector<std::uint8_t> firstFollows = tone(0, 440, 1);
  // The lowest flag bit says that a tone follows the one before, which a first tone cannot do.
  firstFollows[16] |= 1;
  std::vector<std::uint8_t> noTones = encoded(Tones{0, {}});
  // A second tone that follows the first, written out in full.
  std::vector<std::uint8_t> writtenOut = encoded(Tones{0, {{0, 1, 440, 1, true}, {0, 5, 440, 2, false}}});
  const double follows = 1 + 1 / 18.2;
  // Counted back from the end: length 8 bytes, frequency 2, start 8. The patched start is the one
  // the short form would give, and Decode takes only the short form for it.
  std::memcpy(writtenOut.data() + writtenOut.size() - 8 - 2 - 8, &follows, 8);
  // The regions of a frame may cover the screen once, and no more.
  Frame twice{0, false, {{0, 0, 640, 480}, {0, 0, 16, 16}}, {}};
  Frame tiles{0, false, {}, {}};
  // The <= makes one region more than the limit.
  for (std::uint16_t i = 0; i <= MaxRegionsPerFrame; ++i) tiles.regions.push_back({0, 0, 16, 16});
  std::vector<std::uint8_t> tooManyKeys = encoded(Keys{});
  // No keys follow the count, so this reason shows that the count is judged before any key is
  // read.
  tooManyKeys[6] = static_cast<std::uint8_t>(MaxKeysPerMessage + 1);
  const std::string laterVersion = "protocol version " + std::to_string(ProtocolVersion + 1);

  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {otherVersion, laterVersion.c_str()},
      {unknownType, "unknown type 99"},
      {badRole, "unknown role"},
      {badReason, "unknown reason"},
      {encoded(Keys{{std::string(1, '\0')}}), "a key that is no key"},
      {encoded(Keys{{std::string{'\0', 0}}}), "a key that is no key"},
      {longKey, "longer than two bytes"},
      {tooManyKeys, "too many keys"},
      {tone(0, 36, 1), "frequency out of range"},
      {tone(0, 36.5, 1), "frequency out of range"},
      {tone(0, 440, -1), "length out of range"},
      {tone(std::nan(""), 440, 1), "start out of range"},
      {tone(0, 440, HUGE_VAL), "length out of range"},
      {badFlags, "flags that are none"},
      {firstFollows, "a first tone that follows none"},
      {noTones, "tone count out of range"},
      {encoded(Tones{0, std::vector<ToneMessage>(MaxTonesPerMessage + 1, ToneMessage{0, 0, 440, 1, true})}),
       "tone count out of range"},
      {writtenOut, "written out where it follows the tone before"},
      {encoded(Frame{0, false, {{600, 0, 48, 16}}, {}}), "region off the screen"},
      {encoded(Frame{0, false, {{0, 0, 0, 16}}, {}}), "region off the screen"},
      {encoded(Frame{0, true, {{0, 0, 640, 240}}, {}}), "not the whole screen"},
      {encoded(twice), "regions that cover more than the screen"},
      {encoded(tiles), "too many regions"},
      {encoded(Line{Line::Kind::Wait, {}, {}, -1}), "wait out of range"},
      {encoded(Line{Line::Kind::Keys, {"a"}, {{12, 0, 0}}, 0}), "a pad press that is none"},
      {encoded(Line{Line::Kind::Keys, {"a"}, {{1, 0, 2}}, 0}), "a pad press that is none"},
  };
  for (const Case& c : cases) {
    // Looks for the reason anywhere in the error, so the wording around it may change.
    EXPECT_NE(WhyRefused(c.bytes).find(c.reason), std::string::npos) << c.reason << ": " << WhyRefused(c.bytes);
  }
}

TEST(NetMessage, AMessageOverTheLimitIsRefusedBeforeItIsRead) {
  const std::vector<std::uint8_t> big(MaxGuestMessageBytes + 1, 0);
  // The text must match in full: the size is what gets reported, not the zeros inside.
  EXPECT_EQ(WhyRefused(big, MaxGuestMessageBytes), "a message of 4097 bytes, more than 4096");
  const std::vector<std::uint8_t> keys = Encode(Keys{{"a"}}, 0);
  Decoded decoded;
  std::string error;
  // The limit is inclusive: a message of exactly that many bytes is taken.
  EXPECT_TRUE(Decode(keys.data(), keys.size(), keys.size(), decoded, error)) << error;
}
