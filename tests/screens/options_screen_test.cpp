/*
 * Runs the options screen on scripted keys under the headless console, then checks the screen
 * cells, the options left in the global world and whether the screen returned. A script without a
 * closing ENTER stops the run while the screen waits, which leaves its last drawing to be read;
 * one with it lets the screen finish. Since world outlives a run, it is reset before each one.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/headless.h"
#include "screens/options_screen.h"
#include "world/world.h"

namespace {

struct OptionsRun {
  // Starts at a value that the tests do not expect, so a run that never set it shows.
  int status = -1;
  bool returned = false;
  GameOptions options;
};

// Runs the options screen on a script. When the script runs out the run ends where it
// stands, so the screen can be looked at as the last line left it.
OptionsRun RunOptions(std::string_view script) {
  OptionsRun run;
  world = World{};
  run.status = RunWithScript(script, [&] {
    LoadGamePictures();
    RunOptionsScreen();
    // Reached only when the screen returns by itself; a script that runs out or an ESC skips it.
    run.returned = true;
  });
  // Copied out, because the next run resets world.
  run.options = world.options;
  return run;
}

}  // namespace

TEST(OptionsScreen, ShowsTheDefaultsInTheirPlaces) {
  world = World{};
  RunWithScript("quit", [] {
    LoadGamePictures();
    RunOptionsScreen();
  });
  // The screen as it stood when the script ended (at its first poll).
  EXPECT_EQ(BigCellText(1, 1, 15), "HUIDIGE OPTIES:");
  EXPECT_EQ(BigCellText(2, 1, 33), "  1 KANS DAT ROOFTROUBLE AFSLAAT:");
  EXPECT_EQ(BigCellText(13, 1, 35), "  9 KANS DAT EEN RUIMTE DUISTER IS:");
  // The padding counts: "Ja " fills the three cells of "Nee", so no letter of it can stay behind.
  // The text with ESC is split in two literals because a hex escape takes in every hex digit that
  // follows, and the E would join \xb3.
  struct Place {
    int row, column;
    const char* text;
  } places[] = {
      {2, 34, " 10%"},        {3, 51, " 0.50 sec."}, {4, 43, " 0.50 sec."}, {5, 38, "Ja "},
      {6, 30, "Ja "},         {10, 47, "Ja "},       {11, 35, " 50%"},      {12, 34, " 20%"},
      {13, 36, "  5%"},
      {17, 1, "Druk op \xb3 ENTER \xb3 om te beginnen, op \xb3" "ESC\xb3 om te stoppen of op het"},
      {16, 9, "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf"},
      {19, 1, "corresponderende nummer om een optie te wijzigen."},
  };
  for (const Place& p : places) {
    EXPECT_EQ(CellText(p.row, p.column, static_cast<int>(std::string(p.text).size())), p.text)
        << "row " << p.row << " column " << p.column;
  }
  // Column 36 holds the 0 of " 10%", which starts at column 34.
  EXPECT_EQ(CellColour(2, 36), 15) << "ordinary text in the colour left standing";
}

TEST(OptionsScreen, EnterAtOnceStartsWithTheDefaults) {
  const OptionsRun run = RunOptions("ENTER");
  EXPECT_TRUE(run.returned);
  EXPECT_FLOAT_EQ(run.options.turnChance, 0.1f);
  EXPECT_FLOAT_EQ(run.options.roamerStepSeconds, 0.5f);
  EXPECT_TRUE(run.options.randomItems && run.options.generateMaze && run.options.avoidDeadEnds);
  EXPECT_FLOAT_EQ(run.options.darkChance, 0.05f);
  EXPECT_EQ(BigCellText(15, 34, 11), "PLEASE WAIT");
  EXPECT_EQ(CellText(2, 34, 4), "    ") << "the options are cleared away";
}

TEST(OptionsScreen, TogglesWriteJaOrNeeInPlace) {
  world = World{};
  // Without ENTER the run stops after the toggle, with the changed row still on the screen.
  RunWithScript("4", [] {
    LoadGamePictures();
    RunOptionsScreen();
  });
  EXPECT_EQ(CellText(5, 38, 3), "Nee");
  EXPECT_FALSE(world.options.randomItems);
  // Two presses of 4 bring the first toggle back to true, while 5 and 6 each flip theirs once.
  const OptionsRun twice = RunOptions("4 4 5 6\nENTER");
  EXPECT_TRUE(twice.options.randomItems);
  EXPECT_FALSE(twice.options.generateMaze);
  EXPECT_FALSE(twice.options.avoidDeadEnds);
}

TEST(OptionsScreen, AnswersInRangeAreTakenOthersDroppedSilently) {
  // The first line picks an option, the next answers it and the last ENTER leaves the screen.
  // Percentages are stored as fractions: 12.5 becomes 0.125, while 100.5 and -1 are dropped and
  // the default 0.1 stays. Seconds go up to 99. An empty answer counts as 0, and one that is no
  // number is asked again, so x followed by 2 gives 2.
  struct Case {
    const char* script;
    float GameOptions::*option;
    float expected;
  } cases[] = {
      {"1\n1 0 0 ENTER\nENTER", &GameOptions::turnChance, 1.0f},
      {"1\n1 0 0 . 5 ENTER\nENTER", &GameOptions::turnChance, 0.1f},
      {"1\n- 1 ENTER\nENTER", &GameOptions::turnChance, 0.1f},
      {"7\n0 ENTER\nENTER", &GameOptions::passageChance, 0.0f},
      {"8\n1 2 . 5 ENTER\nENTER", &GameOptions::stairChance, 0.125f},
      {"9\nENTER\nENTER", &GameOptions::darkChance, 0.0f},
      {"2\n9 9 ENTER\nENTER", &GameOptions::roamerStepSeconds, 99.0f},
      {"2\n9 9 . 5 ENTER\nENTER", &GameOptions::roamerStepSeconds, 0.5f},
      {"3\n0 . 2 5 ENTER\nENTER", &GameOptions::tipStepSeconds, 0.25f},
      {"3\n0 ENTER\nENTER", &GameOptions::tipStepSeconds, 0.0f},
      {"3\nx ENTER\n2 ENTER\nENTER", &GameOptions::tipStepSeconds, 2.0f},
  };
  for (const Case& c : cases) {
    const OptionsRun run = RunOptions(c.script);
    // Were that ENTER left for the options screen, the game would start too early; were a second
    // one swallowed, the script would run out before the screen returned.
    EXPECT_TRUE(run.returned) << c.script << ": the ENTER that ends an answer belongs to it";
    EXPECT_FLOAT_EQ(run.options.*c.option, c.expected) << c.script;
  }
}

TEST(OptionsScreen, TheAnswerIsAskedOnRow23AndTheScreenRedrawnAfter) {
  world = World{};
  // The script ends while the answer is awaited, so the prompt is still there.
  RunWithScript("8", [] {
    LoadGamePictures();
    RunOptionsScreen();
  });
  EXPECT_EQ(CellText(23, 1, 20), "Nieuwe kans (in %)? ");
  world = World{};
  RunWithScript("2\n5 ENTER", [] {
    LoadGamePictures();
    RunOptionsScreen();
  });
  EXPECT_EQ(CellText(23, 1, 10), "          ") << "the prompt is gone";
  EXPECT_EQ(CellText(3, 51, 10), " 5.00 sec.");
  world = World{};
  RunWithScript("1\n1 0 0 . 5 ENTER", [] {
    LoadGamePictures();
    RunOptionsScreen();
  });
  EXPECT_EQ(CellText(2, 34, 4), " 10%") << "a dropped answer leaves the old value shown";
}

TEST(OptionsScreen, OtherKeysDoNothing) {
  const OptionsRun run = RunOptions("0 a Z UP F1 PGDN SPACE\nENTER");
  EXPECT_TRUE(run.returned);
  EXPECT_FLOAT_EQ(run.options.turnChance, 0.1f);
  EXPECT_TRUE(run.options.randomItems);
}

TEST(OptionsScreen, EscapeEndsTheProgramInTextMode) {
  // The ENTER is there to expose an ignored ESC: the screen would then take it and return.
  const OptionsRun run = RunOptions("ESC\nENTER");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.returned);
  EXPECT_TRUE(console::InTextMode());
}

// A long set-up adds a dot under "Please wait" for each second of its tries; after eleven the
// row starts again from the left.
TEST(OptionsScreen, ALongSetUpShowsItIsStillWorking) {
  world = World{};
  std::string before, afterThree;
  RunWithScript("ENTER", [&] {
    LoadGamePictures();
    RunOptionsScreen();
    before = CellText(17, 34, 11);
    for (int seconds = 1; seconds <= 3; ++seconds) ShowSetUpStillWorking(seconds);
    afterThree = CellText(17, 34, 11);
    // The row is full at 11 seconds, so 12 starts again with one dot and 13 shows two.
    for (int seconds = 4; seconds <= 13; ++seconds) ShowSetUpStillWorking(seconds);
  });
  EXPECT_EQ(before, std::string(11, ' '));
  EXPECT_EQ(afterThree, "...        ");
  EXPECT_EQ(CellText(17, 34, 11), "..         ");
  EXPECT_EQ(BigCellText(15, 34, 11), "PLEASE WAIT");
}
