#include <gtest/gtest.h>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless/key_script.h"
#include "support/headless.h"

using namespace console;
using Kind = ScriptLine::Kind;

TEST(KeyScript, ParsesKeysCommandsAndComments) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("# start\n\nd D ` ~ 1 . ENTER esc TAB SPACE BACKSPACE\r\n"
                             "UP DOWN LEFT RIGHT PGUP PGDN INS DEL HOME END F1 F10  # trailing\n"
                             "wait 2.5\nshot a.png\ndump b.json\nquit\nserve\n",
                             lines, error))
      << error;
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].keys, (std::vector<std::string>{"d", "D", "`", "~", "1", ".", "\r", "\x1b", "\t", " ", "\b"}));
  EXPECT_EQ(lines[0].lineNumber, 3);
  const std::vector<std::string> extended = {
      {'\0', 72}, {'\0', 80}, {'\0', 75}, {'\0', 77}, {'\0', 73}, {'\0', 81},
      {'\0', 82}, {'\0', 83}, {'\0', 71}, {'\0', 79}, {'\0', 59}, {'\0', 68}};
  EXPECT_EQ(lines[1].keys, extended);
  EXPECT_EQ(lines[2].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(lines[2].seconds, 2.5);
  EXPECT_EQ(lines[3].kind, Kind::Shot);
  EXPECT_EQ(lines[3].file, "a.png");
  EXPECT_EQ(lines[4].kind, Kind::Dump);
  EXPECT_EQ(lines[5].kind, Kind::Quit);
  EXPECT_EQ(lines[6].kind, Kind::Serve);
}

TEST(KeyScript, FaultsNameTheirLine) {
  struct Case {
    const char* script;
    const char* fault;
  } cases[] = {
      {"d\nFOO\n", "script line 2: unknown key 'FOO'"},
      {"\n\nwait\n", "script line 3: wait takes one argument"},
      {"wait soon", "script line 1: wait needs a number of seconds, not 'soon'"},
      {"wait -1", "script line 1: wait needs a number of seconds, not '-1'"},
      {"shot", "script line 1: shot takes one argument"},
      {"quit now", "script line 1: quit takes no argument"},
      {"serve 7654", "script line 1: serve takes no argument"},
      {"d \x80", "script line 1: unknown key '\\x80'"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "d", "script line 1: unknown key '\xEF\xBB\xBF" "d'"},  // only the first mark is skipped
  };
  for (const Case& c : cases) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, lines, error)) << c.script;
    EXPECT_EQ(error, c.fault);
  }
}

// A key line goes into the keyboard buffer at once, so it may hold as many keys as the
// buffer does and no more: a longer one would lose its last keys without a word.
TEST(KeyScript, ALineHoldsAtMostAKeyboardBufferOfKeys) {
  const auto line = [](std::size_t keys) {
    std::string text = "d\n";
    for (std::size_t k = 0; k < keys; ++k) text += "4 ";
    return text + "# a comment is no key\n";
  };
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(line(KeyBufferSize), lines, error)) << error;
  EXPECT_EQ(lines[1].keys.size(), KeyBufferSize);
  EXPECT_FALSE(ParseKeyScript(line(KeyBufferSize + 1), lines, error));
  EXPECT_EQ(error, "script line 2: more keys on one line than the 256 the keyboard buffer holds");
}

// Every key of a full line reaches the program: 256 presses of one key, then one more line.
TEST(HeadlessRun, AFullLineOfKeysArrivesWhole) {
  std::string script;
  for (std::size_t k = 0; k < KeyBufferSize; ++k) script += "4 ";
  int presses = 0;
  bool nextLineSeen = false;
  RunWithScript(script + "\n5\n", [&] {
    for (;;) {
      const std::string key = PollKey();
      presses += key == "4";
      if (key == "5") nextLineSeen = true;
    }
  });
  EXPECT_EQ(presses, 256);
  EXPECT_TRUE(nextLineSeen);
}

TEST(KeyScript, AByteOrderMarkBeforeLineOneIsSkipped) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("\xEF\xBB\xBF" "ENTER\r\nquit\r\n", lines, error)) << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].keys, std::vector<std::string>{"\r"});
  EXPECT_EQ(lines[0].lineNumber, 1);
}

// An echoed token stays short and shows what a terminal would not: a 10 MB token, NUL,
// invalid UTF-8 and control characters.
TEST(KeyScript, EchoedTokensAreCutAndEscaped) {
  struct Case {
    std::string token;
    std::string echoed;
  } cases[] = {
      {std::string(10'000'000, 'x'), "'" + std::string(40, 'x') + "'... (10000000 bytes)"},
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"\xFF\xC3(\x1B[2J", "'\\xFF\\xC3(\\x1B[2J'"},
      {"caf\xC3\xA9\xE2\x94\x80", "'caf\xC3\xA9\xE2\x94\x80'"},  // valid UTF-8 stays
      {"\xC0\xAF\xED\xA0\x80", "'\\xC0\\xAF\\xED\\xA0\\x80'"},          // overlong, surrogate
      {"a\\x41", "'a\\\\x41'"},                                          // no faked escape
  };
  for (const Case& c : cases) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(ParseKeyScript("d\n" + c.token + "\n", lines, error));
    EXPECT_EQ(error, "script line 2: unknown key " + c.echoed);
  }
}

// A line runs only once the keys above it are handled and the program polls again and
// finds no key; the clock moves 1 ms per poll and the full length of tone waits.
TEST(HeadlessRun, LinesRunWhenTheProgramIsWaitingAgain) {
  std::vector<std::string> seen;
  std::vector<double> clocks;
  const int status = RunWithScript("a b\nwait 2.5\nc\n", [&] {
    for (;;) {
      const std::string key = PollKey();
      if (!key.empty()) {
        seen.push_back(key);
        clocks.push_back(ClockSeconds());
      }
    }
  });
  EXPECT_EQ(status, 0) << "the run ends when the script runs out";
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(clocks.size(), 3u);
  EXPECT_NEAR(clocks[0], 0.002, 1e-9) << "the first poll runs line 1 and finds no key; the second gets 'a'";
  EXPECT_NEAR(clocks[1], 0.003, 1e-9);
  EXPECT_NEAR(clocks[2] - clocks[1], 2.5 + 0.003, 0.0015);
}

TEST(HeadlessRun, ToneWaitsMoveTheClock) {
  double clock = 0;
  RunWithScript("quit", [&] {
    for (int i = 0; i < 10; ++i) Tone(100 + 100 * i, 1);
    clock = ClockSeconds();
  });
  // Ten one-tick tones: the caller waits while two are pending, so eight have ended.
  EXPECT_NEAR(clock, 8 / TicksPerSecond, 1e-9);
}

TEST(HeadlessRun, QuitEndsTheRunThere) {
  int keys = 0;
  const int status = RunWithScript("x\nquit\ny\n", [&] {
    for (;;) keys += !PollKey().empty();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, 1);
}
