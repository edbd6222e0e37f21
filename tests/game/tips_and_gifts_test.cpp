/*
 * Checks the order in which CatchOrCollect looks for something to do: Tips in the player's room,
 * then that player's own gift, then opening the inventory. The tests place Tips and items by hand,
 * call it directly for one player, and read lives, Tip positions, item cells and tones. Where
 * exact rewards or return rooms matter, the draws are rehearsed from a seed and the generator is
 * seeded again before the call.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "game/encounters.h"
#include "play_world.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

constexpr double Seed = 424242;

int Whole(float r, int n) { return static_cast<int>(static_cast<double>(r) * n); }

// Rowdell and Blanko apart on floor 2; every Tip present somewhere nobody stands.
class TipsAndGifts : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    world.players[1].position = At(5, 5, 2);
    world.players[2].position = At(12, 12, 2);
    // With other Tips still out, a catch does not bring Tips 1 and 2 back, which would move them
    // and use up further draws.
    for (int tip = 1; tip <= TipCount; ++tip) world.tips[tip] = At(tip, 20, 4);
  }
};

}  // namespace

TEST_F(TipsAndGifts, EveryTipInTheRoomIsCaughtWithItsOwnRewardAndSweep) {
  world.tips[2] = At(5, 5, 2);
  world.tips[5] = At(5, 5, 2);
  console::SeedRandom(Seed);
  // A reward is 10 to 25 lives, one draw for each Tip caught: a draw of 0.5 gives 10 + 8 = 18.
  const int first = 10 + Whole(console::Random(), 16);
  const int second = 10 + Whole(console::Random(), 16);
  console::SeedRandom(Seed);
  CatchOrCollect(1);
  EXPECT_EQ(world.players[1].lives, 6 + first + second);
  EXPECT_EQ(world.tips[2], Position{});
  EXPECT_EQ(world.tips[5], Position{});
  EXPECT_EQ(world.tips[1], At(1, 20, 4)) << "the others stay";
  EXPECT_EQ(Frequencies(), Repeated(RisingFrequencies(), 2));
  for (const ToneCall& tone : tones) EXPECT_EQ(tone.ticks, 1);
  EXPECT_FALSE(play.status[1].inventoryMode);
}

TEST_F(TipsAndGifts, BlankoHearsTheFallingSweep) {
  world.tips[6] = At(12, 12, 2);
  CatchOrCollect(2);
  EXPECT_EQ(Frequencies(), FallingFrequencies());
  // No seed is set here, so only the range is known: 6 lives plus 10 to 25.
  EXPECT_GE(world.players[2].lives, 16);
  EXPECT_LE(world.players[2].lives, 31);
}

TEST_F(TipsAndGifts, AFloorAboveIsAnotherRoom) {
  // Same column and row as Rowdell but one floor up, so nothing is caught and the call goes on to
  // open the inventory.
  world.tips[1] = At(5, 5, 3);
  CatchOrCollect(1);
  EXPECT_EQ(world.players[1].lives, 6);
  EXPECT_TRUE(play.status[1].inventoryMode);
}

TEST_F(TipsAndGifts, WhenTheLastTipIsCaughtTipsOneAndTwoComeBack) {
  console::SeedRandom(Seed);
  const int reward = 10 + Whole(console::Random(), 16);
  // Indexed by Tip number, so entry 0 stays unused. The rehearsal must keep the game's order: the
  // reward first, then column, row and floor for Tip 1, then for Tip 2.
  Position back[3];
  for (int tip = 1; tip <= 2; ++tip) {
    const float x = console::Random(), y = console::Random(), floor = console::Random();
    back[tip] = At(Whole(x, 17) + 1, Whole(y, 20) + 1, Whole(floor, 4) + 1);
  }
  // Tip 2 landing in the catcher's own room could be caught in the same call, which would upset
  // the lives and positions expected below.
  ASSERT_NE(back[2], world.players[2].position) << "pick a seed that does not place Tip 2 in the room";
  for (int last = 1; last <= TipCount; ++last) {
    SCOPED_TRACE("Tip " + std::to_string(last) + " is the last");
    for (int tip = 1; tip <= TipCount; ++tip) world.tips[tip] = Position{};
    world.tips[last] = At(12, 12, 2);
    world.players[2].lives = 6;
    console::SeedRandom(Seed);
    CatchOrCollect(2);
    EXPECT_EQ(world.players[2].lives, 6 + reward);
    // Holds for last = 1 and 2 as well: the Tip just caught is itself put back in the building.
    EXPECT_EQ(world.tips[1], back[1]);
    EXPECT_EQ(world.tips[2], back[2]);
    for (int tip = 3; tip <= TipCount; ++tip) EXPECT_FALSE(TipInBuilding(world.tips[tip])) << tip;
  }
}

TEST_F(TipsAndGifts, WhileAnotherTipIsOutNoneComesBack) {
  for (int caught = 1; caught <= TipCount; ++caught) {
    // Picks the next Tip by number, with the last one wrapping round to Tip 1, so each Tip has one
    // turn at being caught and one at staying out.
    const int out = caught % TipCount + 1;
    SCOPED_TRACE("Tip " + std::to_string(caught) + " caught, Tip " + std::to_string(out) + " still out");
    for (int tip = 1; tip <= TipCount; ++tip) world.tips[tip] = Position{};
    world.tips[caught] = At(12, 12, 2);
    world.tips[out] = At(3, 3, 1);
    CatchOrCollect(2);
    for (int tip = 1; tip <= TipCount; ++tip) {
      EXPECT_EQ(world.tips[tip], tip == out ? At(3, 3, 1) : Position{}) << tip;
    }
  }
}

TEST_F(TipsAndGifts, WithoutATipThePlayerCollectsTheirOwnGiftOnly) {
  struct Case {
    int player;
    std::int16_t item;
    bool collected;
  } cases[] = {
      {1, BabySnorveltje, true}, {1, BibberendMens, false},
      {2, BibberendMens, true},  {2, BabySnorveltje, false},
  };
  for (const Case& c : cases) {
    // A refused gift opens the inventory, so the flag is cleared before each case.
    play.status[c.player].inventoryMode = false;
    world.players[c.player].lives = 6;
    // A reference into the world's items, so the check after the call sees what the call left in
    // the room.
    std::int16_t& room = ItemCell(world.players[c.player].position);
    room = c.item;
    CatchOrCollect(c.player);
    EXPECT_EQ(world.players[c.player].lives, c.collected ? 7 : 6) << c.player << " " << c.item;
    EXPECT_EQ(room, c.collected ? Nothing : c.item);
    EXPECT_EQ(play.status[c.player].inventoryMode, !c.collected) << "else the inventory opens";
  }
}

// One call does one thing: the first catches the Tip and leaves the gift lying, and the second,
// with no Tip in the room, collects it.
TEST_F(TipsAndGifts, ATipComesBeforeTheGiftAndTheInventory) {
  ItemCell(At(5, 5, 2)) = BabySnorveltje;
  world.tips[3] = At(5, 5, 2);
  CatchOrCollect(1);
  EXPECT_EQ(ItemCell(At(5, 5, 2)), BabySnorveltje);
  EXPECT_FALSE(play.status[1].inventoryMode);
  CatchOrCollect(1);
  EXPECT_EQ(ItemCell(At(5, 5, 2)), Nothing) << "the next press collects it";
}
