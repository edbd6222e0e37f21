// Gamepads on the headless console: what each input types on each kind of screen, the
// held Back button and the held direction on the console's clock, the stick's dead zone,
// pad tokens in key scripts, and who plays which pad.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/gamepad.h"
#include "console/headless/key_script.h"
#include "console/pads/pad_input.h"
#include "console/pads/pad_seats.h"
#include "support/headless.h"

using namespace console;

namespace {

// A key table of made-up keys, so every role and player is told apart.
GameKeys TestKeys() {
  GameKeys keys;
  const char* roles = "nswefdtiu";  // north south west east floor-up floor-down take inventory use
  for (int player = 1; player <= 2; ++player) {
    for (int role = 0; role < KeyRoleCount; ++role) {
      keys.players[player - 1][role] = std::string(1, roles[role]) + std::to_string(player);
    }
  }
  keys.escape = "ESC";
  keys.enter = "ENT";
  keys.wait = "WAIT";
  return keys;
}

// Polls until the buffer has been empty for a whole poll; the keys that came out.
std::vector<std::string> DrainKeys() {
  std::vector<std::string> keys;
  for (int quiet = 0; quiet < 2;) {
    std::string key = PollKey();
    if (key.empty()) {
      ++quiet;
    } else {
      quiet = 0;
      keys.push_back(std::move(key));
    }
  }
  return keys;
}

using Keys = std::vector<std::string>;

// Polls (1 ms of virtual time each) until the clock reaches `clock`; the keys typed meanwhile
// with the clock of the poll that returned them.
struct TimedKey {
  std::string key;
  double clock;
};
std::vector<TimedKey> PollUntil(double clock) {
  std::vector<TimedKey> keys;
  while (ClockSeconds() < clock - 1e-9) {
    std::string key = PollKey();
    if (!key.empty()) keys.push_back({key, ClockSeconds()});
  }
  return keys;
}

// The keys a script line types on a console in this pad mode, in the 1.5 s after it runs.
std::vector<std::string> KeysOfLine(std::string_view line, PadMode mode) {
  HeadlessConsole headless{std::string(line) + "\n"};
  SetGameKeys(TestKeys());
  SetPadMode(mode);
  std::vector<std::string> keys;
  for (const TimedKey& key : PollUntil(1.5)) keys.push_back(key.key);
  return keys;
}

class PadOnConsole : public testing::Test {
 protected:
  void SetUp() override {
    SetGameKeys(TestKeys());
    SetPadMode(PadMode::Play);
  }
  HeadlessConsole headless;
};

}  // namespace

TEST(PadTable, InPlayEachButtonTypesTheKeyOfItsPlayersRole) {
  struct Case {
    const char* button;
    const char* key;  // the role's letter; the player's number follows
  } cases[] = {
      {"UP", "n"}, {"DOWN", "s"}, {"LEFT", "w"}, {"RIGHT", "e"}, {"RB", "f"},
      {"LB", "d"}, {"A", "t"},    {"X", "i"},    {"B", "u"},
  };
  for (int player = 1; player <= 2; ++player) {
    for (const Case& c : cases) {
      const std::string token = "PAD" + std::to_string(player) + "-" + c.button;
      EXPECT_EQ(KeysOfLine(token, PadMode::Play), Keys{c.key + std::to_string(player)}) << token;
    }
  }
}

TEST(PadTable, WhatTheOtherButtonsTypeOnEachKindOfScreen) {
  struct Case {
    const char* line;
    PadMode mode;
    Keys keys;
  } cases[] = {
      // In play Y, Start and a tap of Back type nothing; Back held a second ends play.
      {"PAD1-Y PAD2-Y PAD1-START PAD2-START PAD1-BACK PAD2-BACK", PadMode::Play, {}},
      {"PAD1-BACK-HOLD", PadMode::Play, {"ESC"}},
      {"PAD2-BACK-HOLD", PadMode::Play, {"ESC"}},
      // On a menu only Start counts, as enter, for either pad.
      {"PAD1-A PAD1-B PAD1-X PAD1-Y PAD1-UP PAD1-LB PAD1-RB PAD1-BACK PAD1-BACK-HOLD", PadMode::Menu, {}},
      {"PAD1-START", PadMode::Menu, {"ENT"}},
      {"PAD2-START", PadMode::Menu, {"ENT"}},
      // On a wait every button is a key, once.
      {"PAD1-A PAD2-B PAD1-X PAD2-Y PAD1-UP PAD2-DOWN PAD1-LEFT PAD2-RIGHT", PadMode::Wait,
       Keys(8, "WAIT")},
      {"PAD1-LB PAD2-RB PAD1-START PAD2-BACK", PadMode::Wait, Keys(4, "WAIT")},
      {"PAD2-BACK-HOLD", PadMode::Wait, {"WAIT"}},
      // With no screen reading keys, nothing.
      {"PAD1-A PAD2-START PAD1-BACK-HOLD", PadMode::Off, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysOfLine(c.line, c.mode), c.keys) << c.line << " in mode " << static_cast<int>(c.mode);
  }
}

TEST(PadTable, PadPressesTakeTheirPlaceAmongTheKeysOfALine) {
  EXPECT_EQ(KeysOfLine("a PAD1-A b PAD2-X PAD2-B c", PadMode::Play), (Keys{"a", "t1", "b", "i2", "u2", "c"}));
}

TEST(PadTable, WithoutAKeyTableAPadTypesNothing) {
  HeadlessConsole headless{"PAD1-A PAD2-START\n"};
  SetPadMode(PadMode::Play);
  EXPECT_TRUE(DrainKeys().empty());
}

TEST(PadTable, KeyOfPlayerTurnsEitherKeySetIntoOnePlayers) {
  HeadlessConsole headless;
  SetGameKeys(TestKeys());
  struct Case {
    const char* key;
    int player;
    const char* expected;
  } cases[] = {
      {"n1", 2, "n2"}, {"u1", 2, "u2"}, {"n2", 2, "n2"}, {"t2", 1, "t1"}, {"ESC", 2, "ESC"}, {"x", 2, "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyOfPlayer(c.key, c.player), c.expected) << c.key;

  GameKeys letters = TestKeys();
  letters.players[0][static_cast<int>(KeyRole::North)] = "W";
  SetGameKeys(letters);
  EXPECT_EQ(KeyOfPlayer("w", 2), "n2") << "letters match in either case";
}

TEST_F(PadOnConsole, BackHeldOneSecondOnTheClockIsEscapeOnce) {
  PadButtonChange(2, PadButton::Back, true);
  const double pressed = ClockSeconds();
  const std::vector<TimedKey> keys = PollUntil(pressed + 3);
  ASSERT_EQ(keys.size(), 1u) << "one escape per hold, however long";
  EXPECT_EQ(keys[0].key, "ESC");
  // Typed at the poll at which the second was full, returned by the next one.
  EXPECT_NEAR(keys[0].clock - pressed, PadHoldSeconds + 0.001, 1e-6);
  PadButtonChange(2, PadButton::Back, false);
  EXPECT_TRUE(PollUntil(ClockSeconds() + 2).empty());
}

TEST_F(PadOnConsole, BackLetGoBeforeTheSecondIsNothing) {
  PadButtonChange(1, PadButton::Back, true);
  const double pressed = ClockSeconds();
  EXPECT_TRUE(PollUntil(pressed + PadHoldSeconds - 0.002).empty());
  PadButtonChange(1, PadButton::Back, false);
  EXPECT_TRUE(PollUntil(pressed + 3).empty());
  // A new hold times from its own press.
  PadButtonChange(1, PadButton::Back, true);
  const double again = ClockSeconds();
  const std::vector<TimedKey> keys = PollUntil(again + 1.5);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_GE(keys[0].clock - again, PadHoldSeconds);
}

TEST_F(PadOnConsole, BackHeldFromTheScreenBeforeDoesNotEndPlay) {
  SetPadMode(PadMode::Menu);
  PadButtonChange(2, PadButton::Back, true);
  PollUntil(ClockSeconds() + 0.5);
  SetPadMode(PadMode::Play);
  EXPECT_TRUE(PollUntil(ClockSeconds() + 2).empty());
  PadButtonChange(2, PadButton::Back, false);
  PadButtonChange(2, PadButton::Back, true);
  EXPECT_EQ(PollUntil(ClockSeconds() + 1.1).size(), 1u) << "a fresh hold in play ends it";
}

TEST_F(PadOnConsole, BackHeldWhileTheClockLeapsStillCountsItsSecond) {
  // A tone wait moves the clock without polls: the hold is typed at the next poll.
  PadButtonChange(2, PadButton::Back, true);
  headless.backend().Advance(5);
  EXPECT_EQ(PollKey(), "");
  EXPECT_EQ(PollKey(), "ESC");
}

TEST_F(PadOnConsole, AHeldDirectionRepeatsAfterADelayThenSteadily) {
  PadButtonChange(2, PadButton::Up, true);
  const double pressed = ClockSeconds();
  std::vector<TimedKey> keys = PollUntil(pressed + 1.0);
  PadButtonChange(2, PadButton::Up, false);
  const std::vector<TimedKey> after = PollUntil(ClockSeconds() + 1.0);
  EXPECT_TRUE(after.empty()) << "a released direction stops";

  // Pressed at once; then after the delay, then every interval: 0, 0.4, 0.525, ... 0.9.
  std::vector<double> expected = {0};
  for (double at = PadRepeatDelay; at <= 1.0 - 0.001; at += PadRepeatInterval) expected.push_back(at);
  ASSERT_EQ(keys.size(), expected.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    EXPECT_EQ(keys[k].key, "n2");
    // Each key comes out at the poll after the one that typed it.
    EXPECT_NEAR(keys[k].clock - pressed - 0.001, expected[k], 0.0015) << "key " << k;
  }
}

TEST_F(PadOnConsole, ALatePollTypesOneRepeatNotABurst) {
  PadButtonChange(1, PadButton::Right, true);
  EXPECT_EQ(PollKey(), "e1");
  headless.backend().Advance(3);  // a long tone wait
  EXPECT_EQ(DrainKeys(), Keys{"e1"});
  const double now = ClockSeconds();
  const std::vector<TimedKey> keys = PollUntil(now + 0.3);
  EXPECT_EQ(keys.size(), 2u) << "then steadily again";
}

TEST_F(PadOnConsole, TheStickHasADeadZoneAndKeepsItsDirectionOnADiagonal) {
  struct Move {
    double x, y;
    Keys typed;
  } moves[] = {
      {0.2, -0.25, {}},          // resting thumb, inside the dead zone
      {0.9, 0.1, {"e2"}},        // east
      {0.95, 0.2, {}},           // still east
      {0.7, -0.7, {}},           // a diagonal keeps east
      {0.5, -0.9, {"n2"}},       // north now clearly larger
      {0.1, -0.1, {}},           // back in the middle
      {-0.4, 0.0, {"w2"}},       // just past the dead zone
      {0.0, 0.0, {}},
      {0.0, 1.0, {"s2"}},
  };
  for (const Move& move : moves) {
    PadStickMove(2, move.x, move.y);
    EXPECT_EQ(DrainKeys(), move.typed) << "stick at " << move.x << ", " << move.y;
  }
}

TEST_F(PadOnConsole, LettingGoOfTheDPadHandsTheRepeatToTheStick) {
  PadStickMove(1, 0, 1);
  EXPECT_EQ(DrainKeys(), Keys{"s1"});
  PadButtonChange(1, PadButton::Left, true);
  EXPECT_EQ(DrainKeys(), Keys{"w1"});
  PadButtonChange(1, PadButton::Left, false);
  EXPECT_TRUE(DrainKeys().empty()) << "no fresh key for a direction already held";
  const std::vector<TimedKey> keys = PollUntil(ClockSeconds() + PadRepeatDelay + 0.01);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key, "s1");
}

TEST_F(PadOnConsole, WaitsTakeNoRepeats) {
  SetPadMode(PadMode::Wait);
  PadButtonChange(1, PadButton::Down, true);
  PadStickMove(2, 1, 0);
  EXPECT_EQ(PollUntil(ClockSeconds() + 2).size(), 2u);
}

TEST_F(PadOnConsole, APadThatGoesTypesNothingMore) {
  PadButtonChange(2, PadButton::Back, true);
  PadButtonChange(2, PadButton::Up, true);
  PadButtonChange(1, PadButton::Left, true);
  EXPECT_EQ(DrainKeys(), (Keys{"n2", "w1"}));
  PadGone(2);
  const std::vector<TimedKey> keys = PollUntil(ClockSeconds() + 1.2);
  ASSERT_FALSE(keys.empty());
  for (const TimedKey& key : keys) EXPECT_EQ(key.key, "w1") << "the other pad goes on";
  PadButtonChange(1, PadButton::Left, false);
  PadButtonChange(2, PadButton::Up, false);  // a late release of the gone pad
  PadButtonChange(2, PadButton::A, true);    // the pad of player 2 again, fresh
  EXPECT_EQ(DrainKeys(), Keys{"t2"});
}

TEST(PadTokens, ParseWithTheirPlaceAndHold) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("d PAD1-A pad2-back-hold ENTER PAD2-START\nPAD1-RB\n", lines, error)) << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].keys, (Keys{"d", "\r"}));
  const std::vector<PadPress> pads = {
      {1, PadButton::A, 0, 1}, {2, PadButton::Back, PadHoldSeconds, 1}, {2, PadButton::Start, 0, 2}};
  EXPECT_EQ(lines[0].pads, pads);
  EXPECT_TRUE(lines[1].keys.empty());
  EXPECT_EQ(lines[1].pads, (std::vector<PadPress>{{1, PadButton::RightShoulder, 0, 0}}));
}

TEST(PadTokens, EveryButtonHasItsToken) {
  for (int b = 0; b < PadButtonCount; ++b) {
    const auto button = static_cast<PadButton>(b);
    PadPress press;
    ASSERT_TRUE(PadPressFromToken("PAD2-" + std::string(PadButtonName(button)), press));
    EXPECT_EQ(press.button, button);
    EXPECT_EQ(press.player, 2);
  }
}

TEST(PadTokens, OthersAreUnknownKeys) {
  for (const char* token : {"PAD3-A", "PAD0-A", "PAD1-", "PAD1", "PAD1-Z", "PAD1-A-HOLD", "PAD1-HOLD",
                            "PAD12-A", "PAD1A", "PAD1-BACKHOLD", "PAD1-BACK-HOLD-HOLD"}) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(std::string("d ") + token, lines, error)) << token;
    EXPECT_NE(error.find("unknown key"), std::string::npos) << error;
  }
}

TEST(PadTokens, AHoldKeepsItsLineGoingUntilItIsLetGo) {
  // The next line's key comes only after the hold's second, and its escape before it.
  std::vector<TimedKey> keys;
  RunWithScript("PAD2-BACK-HOLD\nx\n", [&] {
    SetGameKeys(TestKeys());
    SetPadMode(PadMode::Play);
    for (;;) {
      std::string key = PollKey();
      if (!key.empty()) keys.push_back({key, ClockSeconds()});
    }
  });
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, "ESC");
  EXPECT_EQ(keys[1].key, "x");
  EXPECT_GT(keys[1].clock, keys[0].clock);
  EXPECT_NEAR(keys[0].clock, 0.001 + PadHoldSeconds + 0.001, 1e-6);
}

TEST(PadSeats, WhoPlaysWhichPad) {
  struct Step {
    char what;  // '+' a pad comes, '-' it goes
    int pad;
    int player;  // '+': the player it plays; '-': the pad that took its seat
  };
  struct Case {
    const char* name;
    int firstPadPlayer;
    std::vector<Step> steps;
  } cases[] = {
      {"first plays 2, second 1", 2, {{'+', 7, 2}, {'+', 3, 1}}},
      {"--first-pad 1 swaps", 1, {{'+', 7, 1}, {'+', 3, 2}}},
      {"a third waits", 2, {{'+', 0, 2}, {'+', 1, 1}, {'+', 2, 0}}},
      {"a pad that goes leaves the other", 2, {{'+', 0, 2}, {'+', 1, 1}, {'-', 0, -1}, {'+', 5, 2}}},
      {"its seat goes to the pad that waited", 2,
       {{'+', 0, 2}, {'+', 1, 1}, {'+', 2, 0}, {'+', 3, 0}, {'-', 1, 2}, {'-', 0, 3}}},
      {"a waiting pad may go", 2, {{'+', 0, 2}, {'+', 1, 1}, {'+', 2, 0}, {'-', 2, -1}, {'-', 0, -1}}},
      {"told twice, one seat", 2, {{'+', 4, 2}, {'+', 4, 2}, {'+', 5, 1}}},
  };
  for (const Case& c : cases) {
    PadSeats seats(c.firstPadPlayer);
    for (const Step& step : c.steps) {
      if (step.what == '+') {
        EXPECT_EQ(seats.Arrive(step.pad), step.player) << c.name << ": pad " << step.pad << " came";
      } else {
        EXPECT_EQ(seats.Leave(step.pad), step.player) << c.name << ": pad " << step.pad << " went";
        EXPECT_EQ(seats.PlayerOf(step.pad), 0) << c.name;
      }
    }
  }
  PadSeats seats;
  seats.Arrive(9);
  EXPECT_EQ(seats.PadOf(2), 9);
  EXPECT_EQ(seats.PadOf(1), -1);
  EXPECT_EQ(seats.PlayerOf(-1), 0) << "no pad is not the pad of an empty seat";
}
