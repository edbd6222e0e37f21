// The waits of the introduction screens, driven end to end through the headless console.
// A script line is pushed at a poll that finds the buffer empty, so keys on one line are
// typed ahead, and each further line comes only when the screens wait again.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "intro_run.h"
#include "support/headless.h"

namespace {

struct TypedAhead {
  const char* script;
  const char* restsOn;  // the screen still waiting when the script runs out, "" for none
  bool keysLeft;
};

constexpr TypedAhead TypedAheadCases[] = {
    {"a", "story", false},       // the key ends the title screen only
    {"a b", "keys", false},      // the second key skips the story screen
    {"a b c", "", false},        // two beyond the first skip both
    {"a b c d", "", true},       // each wait takes one key, no more
    {"ENTER SPACE ESC", "", false},
};

}  // namespace

TEST(IntroScreenWaits, KeysTypedAheadEndTheWaitsOneByOne) {
  for (const TypedAhead& c : TypedAheadCases) {
    SCOPED_TRACE(c.script);
    const IntroRun run = RunIntroScreens(c.script);
    EXPECT_EQ(run.finished, std::string(c.restsOn).empty());
    if (!run.finished) {
      EXPECT_EQ(run.restingScreen, c.restsOn);
    }
    EXPECT_EQ(run.keysLeft, c.keysLeft);
  }
}

TEST(IntroScreenWaits, TheScreenThatWaitsIsTheOneShown) {
  RunIntroScreens("a");
  EXPECT_EQ(CellText(6, 4, 7), "Vandaag");
  RunIntroScreens("a b");
  EXPECT_EQ(CellText(1, 1, 9), "OVERZICHT");
}

TEST(IntroScreenWaits, ExtendedKeysEndEveryWaitWithBothParts) {
  // One key a line: each wait must end on an extended key alone, and leave no scan code
  // behind for the next.
  const char* scripts[] = {"UP\nPGUP\nINS\n", "DOWN\nPGDN\nDEL\n", "LEFT\nRIGHT\nF1\n",
                           "HOME\nEND\nF10\n", "UP DOWN LEFT\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    const IntroRun run = RunIntroScreens(script);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.keysLeft);
  }
}

TEST(IntroScreenWaits, TextColourIsWhiteAfterEachScreen) {
  const IntroRun run = RunIntroScreens("a b c");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.colourAfterTitle, 15);
  EXPECT_EQ(run.colourAtEnd, 15);
}
