/*
 * Checks what SupplyDrop places, where, and how many random numbers it uses. The tests rehearse
 * the draws from a fixed seed to learn the rooms and kinds, seed again, and let the game repeat
 * the same sequence. Counting draws afterwards shows how many rooms were tried, which the item
 * cells alone cannot tell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "game/game_loop.h"
#include "play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

constexpr double Seed = 1987;

// Turns a draw into 0 to n - 1 by truncation: 0.75 with n = 4 gives 3. In double the product is
// exact for these small n.
int Whole(float r, int n) { return static_cast<int>(static_cast<double>(r) * n); }

// The room a placement draws: column, then row, then floor.
Position DrawnRoom() {
  // Separate declarators run left to right; three Random calls as arguments of At would have no
  // fixed order.
  const float x = console::Random(), y = console::Random(), floor = console::Random();
  return At(Whole(x, Columns) + 1, Whole(y, Rows) + 1, Whole(floor, Floors) + 1);
}

void FillBuilding(std::int16_t item) {
  for (int f = 1; f <= Floors; ++f)
    for (int y = 1; y <= Rows; ++y)
      for (int x = 1; x <= Columns; ++x) world.items[f][y][x] = item;
}

// True when the generator, seeded afresh, stands where `draws` draws would leave it.
bool DrawnExactly(int draws) {
  // Takes one draw itself and reseeds, so it must come after the seeded code under test and leaves
  // the generator moved on.
  const float next = console::Random();
  console::SeedRandom(Seed);
  for (int i = 0; i < draws; ++i) console::Random();
  return console::Random() == next;
}

class SupplyDropTest : public PlayTest {};

}  // namespace

TEST_F(SupplyDropTest, AnElixirASuitOrToolAndAWeaponInEmptyRooms) {
  console::SeedRandom(Seed);
  const Position elixirRoom = DrawnRoom();
  const Position gearRoom = DrawnRoom();
  const int gear = Whole(console::Random(), 4);
  const Position weaponRoom = DrawnRoom();
  const int weapon = Whole(console::Random(), 4);
  const std::int16_t weapons[] = {Zwaard, DoosSnorvelvoer, BountyhunterGeweer, Lasergeweer};

  console::SeedRandom(Seed);
  SupplyDrop();
  EXPECT_EQ(ItemCell(elixirRoom), Levenselyxer);
  // Relies on the four gear ids being consecutive from BountyhunterDuikpak; the weapons need a
  // table instead.
  EXPECT_EQ(ItemCell(gearRoom), BountyhunterDuikpak + gear);
  EXPECT_EQ(ItemCell(weaponRoom), weapons[weapon]);
  EXPECT_TRUE(DrawnExactly(3 + 4 + 4));
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].frequency, 1000);
  EXPECT_EQ(tones[0].ticks, 1);
}

// Each of the three items gives up after 30 occupied rooms, which makes 270 draws.
TEST_F(SupplyDropTest, AFullBuildingGetsNothingAndNoKindIsDrawn) {
  FillBuilding(Moller);
  console::SeedRandom(Seed);
  SupplyDrop();
  EXPECT_TRUE(DrawnExactly(3 * 30 * 3)) << "30 rooms of three draws per item, no kind draws";
  for (int f = 1; f <= Floors; ++f)
    for (int y = 1; y <= Rows; ++y)
      for (int x = 1; x <= Columns; ++x) ASSERT_EQ(world.items[f][y][x], Moller);
  EXPECT_EQ(tones.size(), 1u) << "the beep sounds anyway";
}

TEST_F(SupplyDropTest, OnlyTheItemsThatFoundARoomArePlaced) {
  console::SeedRandom(Seed);
  const Position onlyEmptyRoom = DrawnRoom();
  FillBuilding(Moller);
  ItemCell(onlyEmptyRoom) = Nothing;
  console::SeedRandom(Seed);
  SupplyDrop();
  EXPECT_EQ(ItemCell(onlyEmptyRoom), Levenselyxer);
  // The elixir takes the only empty room at its first try, 3 draws; gear and weapon then fail 30
  // times each, 183 in all.
  EXPECT_TRUE(DrawnExactly(3 + 3 * 30 + 3 * 30));
}

TEST_F(SupplyDropTest, AnItemInAPlayersRoomShowsAtThatPlayersNextKey) {
  console::SeedRandom(Seed);
  world.players[1].position = DrawnRoom();
  // Sets the timer a minute back so that the drop falls due in the next pass.
  play.supplyTimer = console::ClockSeconds() - 60;
  console::SeedRandom(Seed);
  RunGamePass();
  ASSERT_EQ(ItemCell(world.players[1].position), Levenselyxer);
  EXPECT_EQ(BigCellText(14, 6, 15), std::string(15, ' ')) << "no view is drawn by the drop";
  Press("e");
  EXPECT_EQ(BigCellText(14, 6, 15), " LEVENSELYXER  ");
}
