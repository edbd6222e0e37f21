/*
 * Checks how ShowClosingScreen ends a game. With a player out of lives it names the winner over
 * the game screen and repeats a sweep of ten tones until a key is seen; with both alive it clears
 * the screen, prints a farewell and returns at once. Two tests run it under a key script and read
 * the tones back from a log once the run is over, while the third pushes a key from inside a tone
 * to fix the moment exactly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/closing_screen.h"
#include "play_world.h"
#include "support/headless.h"
#include "support/test_folder.h"
#include "world/world.h"

namespace {

// Each entry is three numbers: clock, frequency and ticks. Reading stops at the first entry that
// is incomplete, and a file that cannot be opened gives an empty list.
std::vector<ToneCall> ReadToneLog(const std::string& path) {
  std::vector<ToneCall> tones;
  std::ifstream log(path);
  ToneCall tone{};
  while (log >> tone.clock >> tone.frequency >> tone.ticks) tones.push_back(tone);
  return tones;
}


struct Outcome {
  const char* what;
  int lives1;
  int lives2;
  int row;
  int column;
  std::string text;
  std::vector<double> sweep;
};

}  // namespace

TEST(ClosingScreen, TheWinnerIsNamedWithASweepUntilAKey) {
  const TestFolder folder;
  const std::string toneLog = folder.File("tones.log");
  const Outcome outcomes[] = {
      {"player 2 out", 6, 0, 2, 6, "ROWDELL HEEFT GEWONNEN!", RisingFrequencies()},
      {"both out: player 2 is tested first", -2, 0, 2, 6, "ROWDELL HEEFT GEWONNEN!", RisingFrequencies()},
      {"player 1 below zero", -3, 14, 2, 44, "BLANKO HEEFT GEWONNEN!", FallingFrequencies()},
  };
  // The outcome decides the text, the side of the screen and the direction of the sweep: rising at
  // column 6 when player 2 is out, falling at column 44 when only player 1 is.
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.what);
    bool returned = false;
    // The key comes after 0.2 seconds of sweeps.
    const int status = RunWithScript("wait 0.2\nx\n", [&] {
      LoadGamePictures();
      world = World{};
      world.players[1].lives = static_cast<std::int16_t>(o.lives1);
      world.players[2].lives = static_cast<std::int16_t>(o.lives2);
      // A marker on the game screen, looked for after the closing screen to tell whether the
      // screen was cleared.
      console::Locate(20, 30);
      console::PrintText("game");
      ShowClosingScreen();
      // Reached only if ShowClosingScreen returns; a run that ends while it still waits for a key
      // leaves this false.
      returned = true;
      EXPECT_EQ(BigCellText(o.row, o.column, static_cast<int>(o.text.size())), o.text);
      EXPECT_EQ(CellText(20, 30, 4), "game") << "the winner is named over the game screen";
      EXPECT_TRUE(console::KeyBufferEmpty()) << "the key is used up";
    }, toneLog);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(returned) << "the key ended the screen";

    const auto tones = ReadToneLog(toneLog);
    // At least two sweeps of ten are needed, because the checks below index back twenty tones from
    // the end.
    ASSERT_GE(tones.size(), 20u);
    ASSERT_EQ(tones.size() % 10, 0u) << "only whole sweeps";
    for (std::size_t i = 0; i < tones.size(); ++i) {
      EXPECT_EQ(tones[i].frequency, o.sweep[i % 10]) << "tone " << i;
      EXPECT_EQ(tones[i].ticks, 0.1);
    }
    // The key came in at the poll between two sweeps; one more sweep, then it was seen.
    const ToneCall& lastSweep = tones[tones.size() - 10];
    const ToneCall& sweepBefore = tones[tones.size() - 20];
    // Bounds the wait from both sides: the last sweep began once the key was due, and the one
    // before it began earlier, so no further sweep followed.
    EXPECT_GE(lastSweep.clock, 0.2);
    EXPECT_LT(sweepBefore.clock, 0.2);
  }
}

class ClosingScreenKeys : public PlayTest {};

TEST_F(ClosingScreenKeys, AKeyPressedDuringASweepIsSeenOnlyAfterIt) {
  world.players[2].lives = 0;
  int heard = 0;
  atTone = [&](const ToneCall&) {
    if (++heard == 13) console::PushKey("x");  // the third tone of the second sweep
  };
  ShowClosingScreen();
  // Tone 13 is the third of the second sweep; the other seven still sound, so exactly two whole
  // sweeps are heard.
  EXPECT_EQ(Frequencies(), Repeated(RisingFrequencies(), 2));
  EXPECT_TRUE(console::KeyBufferEmpty());
}

TEST(ClosingScreen, EscWithBothAliveSaysGoodbyeWithoutWaiting) {
  const TestFolder folder;
  const std::string toneLog = folder.File("tones.log");
  bool returned = false;
  const int status = RunWithScript("", [&] {
    LoadGamePictures();
    world = World{};
    // One life is the smallest count that still means alive.
    world.players[1].lives = 1;
    world.players[2].lives = 30;
    console::Locate(20, 30);
    console::PrintText("game");
    ShowClosingScreen();  // a poll would end the run here: the script is empty
    returned = true;
    EXPECT_EQ(BigCellText(1, 1, 33), "HOPELIJK HEEFT U ZICH GEAMUSEERD.");
    EXPECT_EQ(BigCellText(2, 1, 39), "BROVENIX HEEFT OOK NOG HET PLATFORMSPEL");
    const std::string title = BigCellText(3, 1, 80);
    EXPECT_NE(title, std::string(80, ' ')) << "a title of the platform game";
    const std::string line4 = BigCellText(4, 1, 80);
    const std::size_t end = line4.find_last_not_of(' ');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(line4.substr(0, 16), "EN DE ADVENTURE ");
    // The fixed opening has 16 characters and the fixed ending 21. As end is an index from 0, the
    // line's length is end + 1, and more than 37 leaves room for a name between them.
    EXPECT_GT(end + 1, 16u + 21u) << "it names the adventure game";
    EXPECT_EQ(line4.substr(end + 1 - 21, 21), " VOOR DE LIEFHEBBERS.");
    EXPECT_EQ(CellText(20, 30, 4), "    ") << "the screen was cleared";
    // A blank column 80 shows that no line fills the whole width of the screen.
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(BigCellText(row, 80, 1), " ") << "row " << row << " fits";
  }, toneLog);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(ReadToneLog(toneLog).empty());
}
