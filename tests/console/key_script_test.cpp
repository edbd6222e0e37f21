#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_script.h"
#include "support/headless.h"

using namespace console;
using Kind = ScriptLine::Kind;

TEST(KeyScript, ParsesKeysCommandsAndComments) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("# start\n\nd D ` ~ 1 . ENTER esc TAB SPACE BACKSPACE\r\n"
                             "UP DOWN LEFT RIGHT PGUP PGDN INS DEL HOME END F1 F10  # trailing\n"
                             "wait 2.5\nshot a.png\ndump b.json\nquit\n",
                             lines, error))
      << error;
  ASSERT_EQ(lines.size(), 6u);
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
      {"d \x80", "script line 1: unknown key '\x80'"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, lines, error)) << c.script;
    EXPECT_EQ(error, c.fault);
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
