/*
 * Drives the game loop pass by pass and checks what each pass does. Timed events fire by comparing
 * the console's clock with stored start times, so the tests advance the clock and look for Roamer
 * steps, random draws, tones or cleared times. A long scripted wait is played twice, polled and
 * leapt, and must give the same readings to the last bit. The remaining tests cover the split
 * between idle passes and passes with a key, the fresh state StartGame leaves, and how a game
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/headless/headless_backend.h"
#include "console/headless/key_script.h"
#include "game/game_loop.h"
#include "play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

// Rooftrouble 1 heads east along row 5 of floor 2, one room per Roamer step.
class GameLoopTimers : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    for (int x = 1; x <= Columns; ++x) Room(At(x, 5, 2), OpenEast | OpenWest);
    world.roamers[1] = {At(1, 5, 2), East};
    // With no chance of a turn, the column of Roamer 1 counts the Roamer steps taken: it starts at
    // 1 and gains one a step.
    world.options.turnChance = 0;
  }
  int RoamerColumn() const { return world.roamers[1].position.x; }
};

}  // namespace

TEST_F(GameLoopTimers, AnIntervalOfZeroRunsOnEveryPass) {
  world.options.roamerStepSeconds = 0;
  for (int pass = 1; pass <= 4; ++pass) {
    RunGamePass();
    EXPECT_EQ(RoamerColumn(), 1 + pass);
  }
}

TEST_F(GameLoopTimers, AnOverdueEventFiresOnceAndRestartsFromThen) {
  world.options.roamerStepSeconds = 0.5f;
  backend().Advance(10);  // twenty intervals late
  RunGamePass();
  EXPECT_EQ(RoamerColumn(), 2);
  RunGamePass();
  EXPECT_EQ(RoamerColumn(), 2) << "the timer restarted at the step, not at its old start";
  // Half a second counted from the late step makes the next one due; the nineteen missed intervals
  // are never caught up.
  backend().Advance(0.5);
  RunGamePass();
  EXPECT_EQ(RoamerColumn(), 3);
}

TEST_F(GameLoopTimers, EachTimerKeepsItsOwnInterval) {
  world.options.roamerStepSeconds = 0.5f;
  // After 1 second only the 0.5 second Roamer timer is due; after 2.5 seconds the Tip timer is due
  // as well.
  world.options.tipStepSeconds = 2;
  // Six Tips in a room without exits: a Tip step shows only as six draws.
  for (int tip = 1; tip <= TipCount; ++tip) world.tips[tip] = At(9, 9, 2);
  // Draws are counted by comparison: after a pass from a known seed, the next number must equal
  // the one that follows the expected count of draws from the same seed.
  console::SeedRandom(5);
  backend().Advance(1);
  RunGamePass();
  EXPECT_EQ(RoamerColumn(), 2);
  // 40 Roamers each draw for the turn; those stuck in room (0, 0, 0) draw again to turn.
  float next = console::Random();
  console::SeedRandom(5);
  // Forty draws for the turn and 39 more for all Roamers but the first, which has an open way: 79
  // in all. A Tip step would add six, as it does below.
  for (int i = 0; i < 40 + 39; ++i) console::Random();
  EXPECT_EQ(next, console::Random()) << "only the Roamer step drew";

  backend().Advance(1.5);
  console::SeedRandom(5);
  RunGamePass();
  next = console::Random();
  console::SeedRandom(5);
  for (int i = 0; i < 40 + 39 + 6; ++i) console::Random();
  EXPECT_EQ(next, console::Random()) << "the Roamer step and then the Tip step (six Tips) drew";
}

TEST_F(GameLoopTimers, TheWallElixirEndsAfterThreeSeconds) {
  backend().Advance(1);
  world.players[1].wallElixirSince = console::ClockSeconds();
  // Starts a second ahead of the clock, so the two effects must end separately. A value of 0 means
  // no effect, which is why the clock is moved off 0 first.
  world.players[2].wallElixirSince = console::ClockSeconds() + 1;
  backend().Advance(2.9);
  RunGamePass();
  EXPECT_GT(world.players[1].wallElixirSince, 0);
  // Now 3.1 seconds after player 1's start but only 2.1 after player 2's.
  backend().Advance(0.2);
  RunGamePass();
  EXPECT_EQ(world.players[1].wallElixirSince, 0);
  EXPECT_GT(world.players[2].wallElixirSince, 0);
  backend().Advance(1);
  RunGamePass();
  EXPECT_EQ(world.players[2].wallElixirSince, 0);
}

TEST_F(GameLoopTimers, TheSupplyDropComesEverySixtySeconds) {
  play.supplyTimer = console::ClockSeconds();
  backend().Advance(59.9);
  RunGamePass();
  EXPECT_TRUE(tones.empty());
  backend().Advance(0.2);
  RunGamePass();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].frequency, 1000);
  EXPECT_EQ(tones[0].ticks, 1);
  // The timer restarts at the clock of this pass. Stepping on by exactly 60 would leave it about
  // 0.1 behind, outside the tolerance.
  EXPECT_NEAR(play.supplyTimer, console::ClockSeconds(), 0.01);
}

namespace {

// What a long wait in the game shows: the clock at every Roamer step and at the end of each
// anti-wall effect, the Roamers, the supply drops and the tones, and the passes it took.
struct WaitTrace {
  std::vector<double> readings;
  std::vector<std::int16_t> roamerColumns;
  int supplyDrops = 0;
  long passes = 0;
};

// Plays the same scripted game with or without leaping and records every pass that changed
// something. The script's waits add up to about 191.5 seconds; when it runs out, RunGamePass
// throws ProgramEnd, which is the way out of the endless loop.
WaitTrace PlayThroughWait(bool leap) {
  console::HeadlessSettings settings;
  std::string error;
  EXPECT_TRUE(console::ParseKeyScript("wait 130.0004\nd\nwait 61.5\n", settings.script, error)) << error;
  // The only setting that differs between the two runs; the seed, script and intervals are the
  // same. It must be set before the settings are moved into the backend.
  settings.leapIdlePolls = leap;
  console::HeadlessBackend backend(std::move(settings));
  console::UseBackend(&backend);
  console::SeedRandom(11);
  world.options.roamerStepSeconds = 0.35f;
  world.options.tipStepSeconds = 7.25f;
  StartGame();
  // Set after StartGame, which clears both times. With effects of three seconds they end at about
  // 3.8 and 5.2.
  world.players[1].wallElixirSince = 0.8;
  world.players[2].wallElixirSince = 2.2;
  WaitTrace trace;
  std::int16_t column = world.roamers[1].position.x;
  try {
    for (;;) {
      // Counts the filled cells of the whole item array; each item takes two bytes, so half its
      // size in bytes is the number of cells.
      const std::size_t items = std::count_if(&world.items[0][0][0], &world.items[0][0][0] + sizeof world.items / 2,
                                              [](std::int16_t item) { return item != 0; });
      const double elixirs = world.players[1].wallElixirSince + world.players[2].wallElixirSince;
      RunGamePass();
      ++trace.passes;
      const std::size_t itemsNow = std::count_if(&world.items[0][0][0], &world.items[0][0][0] + sizeof world.items / 2,
                                                 [](std::int16_t item) { return item != 0; });
      // A supply drop is recognised by more filled cells after the pass than before it.
      if (itemsNow > items) ++trace.supplyDrops;
      // Passes that change nothing leave no reading, so the polled and leapt lists can be compared
      // entry by entry although their pass counts differ.
      if (world.roamers[1].position.x != column || items != itemsNow ||
          elixirs != world.players[1].wallElixirSince + world.players[2].wallElixirSince) {
        column = world.roamers[1].position.x;
        trace.readings.push_back(console::ClockSeconds());
        trace.roamerColumns.push_back(column);
      }
    }
  } catch (const console::ProgramEnd&) {
  }
  trace.readings.push_back(console::ClockSeconds());
  trace.readings.push_back(play.roamerTimer);
  trace.readings.push_back(play.supplyTimer);
  trace.readings.push_back(play.tipTimer);
  // The backend is a local, so it must be out of use before this function returns.
  console::UseBackend(nullptr);
  return trace;
}

}  // namespace

// Between two timed events a pass without a key changes nothing, so a wait leaps from one
// to the next; every reading must be the one the pass-by-pass run made.
TEST_F(GameLoopTimers, AWaitLeapsFromEventToEventAsIfEveryPassHadRun) {
  const WaitTrace polled = PlayThroughWait(false);
  // The first run has moved the Roamers, changed the items and replaced the backend, so the
  // fixture is set up again to give the second run the same start.
  SetUp();
  const WaitTrace leapt = PlayThroughWait(true);
  ASSERT_EQ(leapt.readings.size(), polled.readings.size());
  EXPECT_GT(leapt.readings.size(), 300u);
  for (std::size_t i = 0; i < leapt.readings.size(); ++i) {
    // Compares the bits, since even a rounding difference in the clock would mean that leaping
    // adds up time differently from polling.
    ASSERT_EQ(std::memcmp(&leapt.readings[i], &polled.readings[i], sizeof(double)), 0)
        << "reading " << i << ": " << leapt.readings[i] << " vs " << polled.readings[i];
  }
  EXPECT_EQ(leapt.roamerColumns, polled.roamerColumns);
  EXPECT_EQ(leapt.supplyDrops, 3) << "at 60, 120 and 180 s";
  EXPECT_EQ(polled.supplyDrops, 3);
  EXPECT_LT(leapt.passes * 20, polled.passes) << "the wait leapt over the idle passes";
}

class IdlePass : public PlayTest {};

TEST_F(IdlePass, OnlyTimedEventsHappenAndTheStatusLineStaysAsItWas) {
  world.players[1].lives = 47;
  play.status[1].trapped = true;
  // A Valdeur under the player makes the room checks visible: had they run, they would draw on the
  // screen, as the next test shows.
  ItemCell(world.players[1].position) = Valdeur;
  for (int pass = 0; pass < 5; ++pass) EXPECT_TRUE(RunGamePass());
  EXPECT_EQ(BigCellText(2, 28, 2), "  ") << "no status line without a key";
  EXPECT_EQ(CellText(2, 22, 1), " ");
  EXPECT_EQ(CellText(11, 21, 2), "  ") << "no room checks without a key";
}

TEST_F(IdlePass, AKeyOfNobodyStillRefreshesTheStatusLineAndRunsTheRoomChecks) {
  world.players[1].lives = 47;
  ItemCell(world.players[1].position) = Valdeur;
  // The key belongs to neither player, so the status line and the trapped flag can change only
  // because a key was handled at all.
  EXPECT_TRUE(Press("F1"));
  EXPECT_EQ(BigCellText(2, 28, 2), "47");
  EXPECT_TRUE(play.status[1].trapped);
  EXPECT_EQ(console::Utf8FromCp437(CellText(11, 21, 2)), "──");
}

class StartOfGame : public PlayTest {};

TEST_F(StartOfGame, BothViewsAreDrawnAndTheGameStateStartsAfresh) {
  world.players[1].position = world.players[2].position = At(5, 5, 2);
  world.players[1].wallElixirSince = world.players[2].wallElixirSince = 0.5;
  // Fills the status with values unlike a fresh one, so that a field left over from the last game
  // would show. The clock is moved on for the same reason: a timer left at 0 would not match it.
  play.status[1] = {true, 3, 2, true, -1, true, 4, true};
  play.meetingFlag = 1;
  backend().Advance(100);
  StartGame();
  EXPECT_EQ(BigCellText(14, 6, 15), "   BLANKO IS   ");
  EXPECT_EQ(BigCellText(14, 44, 15), "  ROWDELL IS   ");
  EXPECT_EQ(play.meetingFlag, 0) << "a meeting drawn at the start is not remembered";
  EXPECT_EQ(play.status[1].selectedColumn, 1);
  EXPECT_EQ(play.status[1].selectedRow, 1);
  EXPECT_FALSE(play.status[1].trapped);
  EXPECT_EQ(world.players[1].wallElixirSince, 0);
  EXPECT_EQ(world.players[2].wallElixirSince, 0);
  EXPECT_EQ(play.supplyTimer, console::ClockSeconds());
  EXPECT_EQ(play.roamerTimer, console::ClockSeconds());
  EXPECT_EQ(play.tipTimer, console::ClockSeconds());
}

class EndOfGame : public PlayTest {};

TEST_F(EndOfGame, ALostPlayerEndsTheGameBeforeTheRoomChecks) {
  struct Case {
    int player;
    std::string_view key;
    Position from, to;
  } cases[] = {{1, "D", At(1, 1, 3), At(2, 1, 3)}, {2, "LEFT", At(17, 20, 3), At(16, 20, 3)}};
  for (const Case& c : cases) {
    EmptyWorld();
    const int other = OtherPlayer(c.player);
    Room(c.from, OpenEast | OpenWest);
    ItemCell(c.to) = Moller;
    world.players[c.player].lives = 1;
    // The other player stands on a Valdeur that only the room checks would close.
    world.players[other].position = At(9, 9, 2);
    ItemCell(At(9, 9, 2)) = Valdeur;
    EXPECT_FALSE(Press(c.key)) << c.key;
    EXPECT_EQ(world.players[c.player].lives, 0);
    // The flag stays false only if the pass stopped at the lost player, ahead of the room checks
    // for the other one.
    EXPECT_FALSE(play.status[other].trapped) << c.key;
  }
}

TEST_F(EndOfGame, RunGameReturnsAtEsc) {
  const int status = RunWithScript("d\nd\nESC\nd\n", [] {
    LoadGamePictures();
    EmptyWorld();
    Room(At(1, 1, 3), OpenEast);
    Room(At(2, 1, 3), OpenEast | OpenWest);
    RunGame();
    // Two steps east lead from (1, 1, 3) to (3, 1, 3). These checks stand after RunGame, so they
    // run only once ESC has made it return.
    EXPECT_EQ(world.players[1].position, At(3, 1, 3)) << "the key after ESC is not handled";
    EXPECT_EQ(BigCellText(7, 21, 6), "3, 1,3");
  });
  EXPECT_EQ(status, 0);
}
