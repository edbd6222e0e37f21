/*
 * Calls MovePlayer directly, without keys or game loop, and checks where the player ends up and
 * what a step sets off. A step depends on the flags of the room being left, the edge of the
 * building, a working wall elixir and the trapped flag. The tests vary these and then check that a
 * refused step has no after-effects. The portrait tests compare screen pixels, because a change of
 * floor redraws the portrait and a step on the same floor must not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "game/movement.h"
#include "play_world.h"
#include "present/picture_store.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

class PlayerMovement : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    play.status[1].divingSuit = true;  // floor 1 is only the setting here, not a hazard
  }
};

// Reads the portrait rectangle row by row from the screen. Its top is 16 and its left edge is 232
// for player 1 and 232 + 304 = 536 for player 2, the same place the floor test draws its expected
// picture.
std::vector<std::uint8_t> PortraitPixels(int player) {
  std::vector<std::uint8_t> pixels;
  const int left = 232 + (player - 1) * 304;
  for (int y = 16; y < 16 + PictureHeight; ++y)
    for (int x = left; x < left + PictureWidth; ++x) pixels.push_back(console::PixelAt(x, y));
  return pixels;
}

}  // namespace

// The edge cases open the very side they try, so only the edge of the 17 by 20 by 4 building can
// stop the step. The closed case opens everything except the side it tries.
TEST_F(PlayerMovement, TheRoomsOwnBitAndTheEdgeDecide) {
  struct Case {
    const char* what;
    Position from;
    std::int16_t cell;
    std::int16_t direction;
    Position expected;
  } cases[] = {
      {"north", At(5, 5, 2), OpenNorth, North, At(5, 4, 2)},
      {"south", At(5, 5, 2), OpenSouth, South, At(5, 6, 2)},
      {"west", At(5, 5, 2), OpenWest, West, At(4, 5, 2)},
      {"east", At(5, 5, 2), OpenEast, East, At(6, 5, 2)},
      {"up", At(5, 5, 2), StairsUp, Up, At(5, 5, 3)},
      {"down", At(5, 5, 2), StairsDown, Down, At(5, 5, 1)},
      {"closed", At(5, 5, 2), OpenNorth | OpenSouth | OpenWest | StairsUp | StairsDown, East, At(5, 5, 2)},
      {"a dark room is no wall", At(5, 5, 2), OpenEast | Dark, East, At(6, 5, 2)},
      {"north edge", At(5, 1, 2), OpenNorth, North, At(5, 1, 2)},
      {"south edge", At(5, 20, 2), OpenSouth, South, At(5, 20, 2)},
      {"west edge", At(1, 5, 2), OpenWest, West, At(1, 5, 2)},
      {"east edge", At(17, 5, 2), OpenEast, East, At(17, 5, 2)},
      {"top floor", At(5, 5, 4), StairsUp, Up, At(5, 5, 4)},
      {"bottom floor", At(5, 5, 1), StairsDown, Down, At(5, 5, 1)},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    // EmptyWorld has just replaced the play state, so the suit given in SetUp is gone and must be
    // put on again.
    play.status[1].divingSuit = true;
    Room(c.from, c.cell);
    world.players[1].position = c.from;
    MovePlayer(1, c.direction);
    EXPECT_EQ(world.players[1].position, c.expected) << c.what;
  }
}

TEST_F(PlayerMovement, AOneWayOpeningIsPassedOneWayOnly) {
  // North out of (7, 20, 1) is open, but the room north of it has no way back south.
  Room(At(7, 20, 1), OpenNorth);
  // Has an opening, but not to the south, so the way back is refused by this room's own flags
  // although the room beyond is open to the north.
  Room(At(7, 19, 1), OpenEast);
  world.players[1].position = At(7, 20, 1);
  MovePlayer(1, North);
  EXPECT_EQ(world.players[1].position, At(7, 19, 1));
  MovePlayer(1, South);
  EXPECT_EQ(world.players[1].position, At(7, 19, 1));
}

TEST_F(PlayerMovement, TheWallElixirPassesWallsAndFloorsButNotTheEdge) {
  struct Case {
    Position from;
    std::int16_t direction;
    Position expected;
  } cases[] = {
      {At(5, 5, 2), East, At(6, 5, 2)},  {At(5, 5, 2), North, At(5, 4, 2)},
      {At(5, 5, 2), Up, At(5, 5, 3)},    {At(5, 5, 2), Down, At(5, 5, 1)},
      {At(17, 5, 2), East, At(17, 5, 2)}, {At(5, 1, 2), North, At(5, 1, 2)},
      {At(5, 5, 4), Up, At(5, 5, 4)},    {At(5, 5, 1), Down, At(5, 5, 1)},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    play.status[1].divingSuit = true;
    world.players[1].position = c.from;
    // A start time other than 0 marks an elixir at work. The rooms have no openings after
    // EmptyWorld, so each step that succeeds does so through a wall or floor.
    world.players[1].wallElixirSince = 0.5;
    MovePlayer(1, c.direction);
    EXPECT_EQ(world.players[1].position, c.expected);
  }
}

TEST_F(PlayerMovement, ATrappedPlayerStaysWhateverOpensTheWay) {
  Room(At(5, 5, 2), OpenEast | OpenWest | StairsUp);
  world.players[1].position = At(5, 5, 2);
  play.status[1].trapped = true;
  world.players[1].wallElixirSince = 0.5;
  play.status[1].ownTrapdoor = true;
  // Counts through the direction codes, so it relies on them being consecutive from West to Up.
  for (std::int16_t direction = West; direction <= Up; ++direction) MovePlayer(1, direction);
  EXPECT_EQ(world.players[1].position, At(5, 5, 2));
  EXPECT_TRUE(play.status[1].ownTrapdoor) << "no AfterMove without a step";
}

TEST_F(PlayerMovement, ABlockedStepRunsNoAfterMove) {
  play.status[1].divingSuit = false;
  world.players[1].position = At(5, 5, 1);
  // A Moller in the room, no suit on floor 1 and a bagState of 1 each give AfterMove something to
  // change. Unchanged lives, state and tones show that it did not run.
  ItemCell(At(5, 5, 1)) = Moller;
  play.status[1].bagState = 1;
  MovePlayer(1, East);
  EXPECT_EQ(world.players[1].lives, 6);
  EXPECT_EQ(play.status[1].bagState, 1);
  EXPECT_TRUE(tones.empty());
}

TEST_F(PlayerMovement, AChangeOfFloorShowsThePortraitOfTheNewFloor) {
  struct Case {
    int player;
    int floor;
    int picture;
  } cases[] = {
      {1, 1, 23}, {1, 2, 24}, {1, 3, 1}, {1, 4, 25},
      {2, 1, 20}, {2, 2, 21}, {2, 3, 2}, {2, 4, 22},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    play.status[c.player].divingSuit = true;
    // Starts one floor above the target and goes down, except for floor 4, which has nothing above
    // it and is reached from 3.
    const int from = c.floor == 4 ? 3 : c.floor + 1;
    world.players[c.player].position = At(5, 5, from);
    Room(At(5, 5, from), StairsUp | StairsDown);
    console::ClearScreen();
    MovePlayer(c.player, c.floor < from ? Down : Up);
    // Stops the test if the step failed, since the pixels would then say nothing about the new
    // floor.
    ASSERT_EQ(world.players[c.player].position.floor, c.floor);
    const auto shown = PortraitPixels(c.player);
    // Draws the expected picture over the same place only after the shown pixels were saved. The
    // last check rules out two blank areas counting as equal.
    DrawPicture(232 + (c.player - 1) * 304, 16, c.picture);
    EXPECT_EQ(shown, PortraitPixels(c.player)) << "player " << c.player << " floor " << c.floor;
    EXPECT_NE(shown, std::vector<std::uint8_t>(shown.size(), 0)) << "a portrait was drawn";
  }
}

TEST_F(PlayerMovement, ASideStepLeavesThePortraitAlone) {
  Room(At(1, 1, 3), OpenEast);
  // Sets the area to 0, so anything the step drew there would show.
  console::ClearScreen();
  MovePlayer(1, East);
  EXPECT_EQ(PortraitPixels(1), std::vector<std::uint8_t>(PictureWidth * PictureHeight, 0));
}
