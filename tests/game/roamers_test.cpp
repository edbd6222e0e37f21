/*
 * Checks how Roamers turn, step, clear items and show on screen, through TurnRoamer for a single
 * Roamer and RoamerStep for the whole set. Each test sets the shared world and play state by hand,
 * runs one of the two, then reads back headings, positions, item cells, flags or screen text.
 * Draws are scripted where the test must know which way a turn falls.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/console.h"
#include "game/encounters.h"
#include "play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

// All forty Roamers parked in a closed room of floor 1 where no player comes; a test takes
// the ones it needs out. With turnChance 0 a Roamer that can step never draws to turn.
class Roamers : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    world.options.turnChance = 0;
    for (int r = 1; r <= RoamerCount; ++r) world.roamers[r] = {At(9, 9, 1), West};
  }
};

// Gives the middle of the k-th of n equal slices of 0 to 1, so float rounding cannot tip a draw
// into the next slice: k = 1 of 4 gives 0.375, and 0.375 * 4 = 1.5 truncates to 1.
float DrawFor(int k, int n) { return (static_cast<float>(k) + 0.5f) / static_cast<float>(n); }

}  // namespace

TEST_F(Roamers, TurningAlwaysChoosesOneOfTheFourHeadingsOfTheOtherAxes) {
  for (std::int16_t heading = West; heading <= Up; ++heading) {
    std::set<int> turnedTo;
    for (int k = 0; k < 4; ++k) {
      world.roamers[1].heading = heading;
      console::ScriptRandom({DrawFor(k, 4)});
      TurnRoamer(1);
      const int turned = world.roamers[1].heading;
      // Opposite headings are neighbours in value, so halving names the axis: West and East share
      // one quotient. Four different results, none on the old axis, must then be all the headings
      // of the other two.
      EXPECT_NE(turned / 2, heading / 2) << "from " << heading << " with k " << k;
      EXPECT_GE(turned, West);
      EXPECT_LE(turned, Up);
      turnedTo.insert(turned);
    }
    EXPECT_EQ(turnedTo.size(), 4u) << "from " << heading;
  }
}

// The k-th choice counts on from the pair of headings after the current one and wraps from Up to
// West. From South, k = 0 and 1 mean Down and Up, so k = 2 gives West.
TEST_F(Roamers, TheTurnFollowsTheHeadingRound) {
  struct Case {
    std::int16_t heading;
    int k;
    std::int16_t turned;
  } cases[] = {
      {West, 0, North}, {East, 3, Up}, {North, 0, Down}, {South, 2, West},
      {Down, 1, East},  {Up, 3, South}, {Up, 0, West},
  };
  for (const Case& c : cases) {
    world.roamers[7].heading = c.heading;
    console::ScriptRandom({DrawFor(c.k, 4)});
    TurnRoamer(7);
    EXPECT_EQ(world.roamers[7].heading, c.turned) << c.heading << " k " << c.k;
  }
}

TEST_F(Roamers, ARoamerStepsByTheRuleOfPassageOrTurnsAndStays) {
  struct Case {
    const char* what;
    std::int16_t cell;
    std::int16_t heading;
    Position expected;
    bool turned;
  } cases[] = {
      {"open", OpenEast, East, At(6, 5, 2), false},
      {"stairs up", StairsUp, Up, At(5, 5, 3), false},
      {"closed", OpenWest, East, At(5, 5, 2), true},
      {"dark is no wall", OpenSouth | Dark, South, At(5, 6, 2), false},
  };
  // The closed case needs no scripted draw: a turn leaves the old axis, so the heading differs
  // whichever way it falls.
  for (const Case& c : cases) {
    Room(At(5, 5, 2), c.cell);
    world.roamers[3] = {At(5, 5, 2), c.heading};
    RoamerStep();
    EXPECT_EQ(world.roamers[3].position, c.expected) << c.what;
    EXPECT_EQ(world.roamers[3].heading != c.heading, c.turned) << c.what;
  }
}

// Only north is open, so ending at (5, 4, 2) shows that the turn came before the step. The script
// relies on roamer 1 drawing before the parked ones.
TEST_F(Roamers, AtTurnChanceOneEveryRoamerTurnsBeforeItSteps) {
  world.options.turnChance = 1;
  Room(At(5, 5, 2), OpenNorth);
  world.roamers[1] = {At(5, 5, 2), West};
  console::ScriptRandom({0.5f, DrawFor(0, 4)});  // the turn test, then k = 0: West turns North
  RoamerStep();
  EXPECT_EQ(world.roamers[1].position, At(5, 4, 2));
}

TEST_F(Roamers, EachKindClearsWhatItClears) {
  struct Case {
    int roamer;
    std::int16_t item;
    std::int16_t after;
  } cases[] = {
      {1, Valdeur, Nothing},   {1, Moller, Moller},    {1, Boobytrap, Nothing}, {1, Fakkel, Fakkel},
      {21, Valdeur, Valdeur},  {21, Moller, Nothing},  {40, Boobytrap, Nothing}, {40, Vleermuis, Vleermuis},
  };
  for (const Case& c : cases) {
    Room(At(5, 5, 2), OpenEast);
    ItemCell(At(6, 5, 2)) = c.item;
    world.roamers[c.roamer] = {At(5, 5, 2), East};
    RoamerStep();
    EXPECT_EQ(ItemCell(At(6, 5, 2)), c.after) << "roamer " << c.roamer << " item " << c.item;
    // Parked again because a Roamer also clears the room it stands in: left at (6, 5, 2), roamer 1
    // would take the Valdeur that must survive roamer 21.
    world.roamers[c.roamer] = {At(9, 9, 1), West};
  }
}

TEST_F(Roamers, ARoamerShowsInTheViewItEntersUntilTheViewIsRedrawn) {
  struct Case {
    int roamer;
    int player;
    std::string line;
  } cases[] = {{2, 1, "  ROOFTROUBLE  "}, {33, 2, "  MOLLERMOLLER "}};
  for (const Case& c : cases) {
    EmptyWorld();
    // The world is built afresh for each case, so the parking from SetUp is repeated before one
    // Roamer is taken out.
    for (int r = 1; r <= RoamerCount; ++r) world.roamers[r] = {At(9, 9, 1), West};
    // Player 2's view lies 38 columns to the right of player 1's.
    const int column = c.player == 1 ? 23 : 61;
    Room(At(5, 5, 2), OpenEast);
    Room(At(6, 5, 2), OpenWest);
    world.players[c.player].position = At(6, 5, 2);
    world.roamers[c.roamer] = {At(5, 5, 2), East};
    RoamerStep();
    EXPECT_EQ(BigCellText(14, column, 15), c.line);
    EXPECT_EQ(BigCellText(15, column, 15), std::string(15, ' '));
    // Next step it walks back out.
    world.roamers[c.roamer].heading = West;
    RoamerStep();
    EXPECT_EQ(world.roamers[c.roamer].position, At(5, 5, 2));
    EXPECT_EQ(BigCellText(14, column, 15), "   - NIETS -   ") << "the view it left was redrawn";
  }
}

// Clearing does not depend on moving: a blocked Roamer still works on its own room, and removing
// the Valdeur also lifts the trapped flag of the player there.
TEST_F(Roamers, ARooftroubleThatCannotMoveStillFreesThePlayerInItsRoom) {
  ItemCell(At(5, 5, 2)) = Valdeur;
  world.players[1].position = At(5, 5, 2);
  play.status[1].trapped = true;
  world.roamers[4] = {At(5, 5, 2), East};  // the room has no exits
  RoamerStep();
  EXPECT_EQ(world.roamers[4].position, At(5, 5, 2));
  EXPECT_FALSE(play.status[1].trapped);
  EXPECT_EQ(ItemCell(At(5, 5, 2)), Nothing);
}
