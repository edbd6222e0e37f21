#include <gtest/gtest.h>

#include "console/console.h"
#include "support/headless.h"
#include "game/play_state.h"
#include "game/tip_movement.h"
#include "world/item_ids.h"
#include "world/world.h"

namespace {

// A floor-2 corridor: (5..7, 5) joined east-west, with a stairwell down at (6, 5).
void SmallWorld() {
  world = World{};
  play = PlayState{};
  world.maze[2][5][5] = OpenEast;
  world.maze[2][5][6] = OpenEast | OpenWest | StairsDown;
  world.maze[2][5][7] = OpenWest;
  world.maze[1][5][6] = StairsUp;
  world.players[1].position = {1, 1, 3};
  world.players[2].position = {17, 20, 3};
}

// The small world with the game's pictures and the Tip's name, for the tests that look at
// the views the Tips' moves redraw.
void SmallWorldOnScreen() {
  LoadGamePictures();
  SmallWorld();
  world.catalogue[TipShown][0] = {' ', ' ', ' ', ' ', ' ', ' ', 'T', 'i', 'p', ' ', ' ', ' ', ' ', ' ', ' '};
}

// r = floor(Random * 10) picks the direction: 0-1 north, 2-3 south, 4-5 west, 6-7 east,
// 8 down, 9 up.
float DrawFor(int r) { return (static_cast<float>(r) + 0.5f) / 10.0f; }

}  // namespace

TEST(MoveTips, OneDrawPerPresentTipAndOnlyAllowedSteps) {
  HeadlessConsole headless;
  struct Case {
    int r;
    Position expected;
  } cases[] = {
      {0, {6, 5, 2}}, {1, {6, 5, 2}},  // north: closed
      {2, {6, 5, 2}},                  // south: closed
      {4, {5, 5, 2}}, {5, {5, 5, 2}},  // west
      {6, {7, 5, 2}}, {7, {7, 5, 2}},  // east
      {8, {6, 5, 1}},                  // down the stairwell
      {9, {6, 5, 2}},                  // up: no stairwell
  };
  for (const Case& c : cases) {
    SmallWorld();
    world.tips[3] = {6, 5, 2};
    console::ScriptRandom({DrawFor(c.r), 0.0f});
    MoveTips();
    EXPECT_EQ(world.tips[3], c.expected) << "r = " << c.r;
    EXPECT_EQ(console::ScriptedRandomLeft(), 1u) << "empty slots draw nothing";
    for (int t : {1, 2, 4, 5, 6}) EXPECT_EQ(world.tips[t], (Position{})) << "empty slots stay empty";
  }
  console::ScriptRandom({});
}

TEST(MoveTips, TheEdgeStopsATipEvenWhereTheBitIsSet) {
  HeadlessConsole headless;
  SmallWorld();
  world.maze[4][1][17] = OpenNorth | OpenEast | StairsUp;
  world.maze[1][20][1] = OpenSouth | OpenWest | StairsDown;
  world.tips[1] = {17, 1, 4};
  world.tips[2] = {17, 1, 4};
  world.tips[3] = {17, 1, 4};
  world.tips[4] = {1, 20, 1};
  world.tips[5] = {1, 20, 1};
  world.tips[6] = {1, 20, 1};
  console::ScriptRandom({DrawFor(0), DrawFor(6), DrawFor(9), DrawFor(2), DrawFor(4), DrawFor(8)});
  MoveTips();
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(world.tips[t], (Position{17, 1, 4}));
  for (int t = 4; t <= 6; ++t) EXPECT_EQ(world.tips[t], (Position{1, 20, 1}));
}

TEST(MoveTips, ATipInAPlayersRoomRedrawsThatView) {
  HeadlessConsole headless;
  SmallWorldOnScreen();
  world.players[1].position = {6, 5, 2};
  world.tips[1] = {6, 5, 2};
  console::ScriptRandom({DrawFor(0)});  // north is closed: the Tip stands still
  MoveTips();
  EXPECT_EQ(BigCellText(14, 23, 15), "      TIP      ") << "player 1's FixtureSlot shows the Tip";
  int drawn = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 8 * 40; x < 640; ++x) drawn += console::PixelAt(x, y) != 0;
  }
  EXPECT_EQ(drawn, 0) << "player 2's half is not drawn";
}

// Both players with the Tip: player 1's view first, then player 2's, which draws the
// meeting over player 1's half again and the Tip in its own FixtureSlot only.
TEST(MoveTips, WithBothPlayersInTheRoomPlayer1sViewIsDrawnFirst) {
  HeadlessConsole headless;
  SmallWorldOnScreen();
  world.players[1].position = {6, 5, 2};
  world.players[2].position = {6, 5, 2};
  world.tips[1] = {6, 5, 2};
  console::ScriptRandom({DrawFor(0)});
  play.meetingFlag = 0;
  MoveTips();
  EXPECT_EQ(BigCellText(14, 23, 15), "   BLANKO IS   ");
  EXPECT_EQ(BigCellText(14, 61, 15), "      TIP      ");
  EXPECT_EQ(play.meetingFlag, 0) << "the views report into a flag of MoveTips' own";
}
