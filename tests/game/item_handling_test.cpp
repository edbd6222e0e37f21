/*
 * Exercises taking, dropping, unpacking and using items by calling the game's functions directly
 * on the global world and play state, mostly with both players in one room. A case puts an item
 * code in the room cell or an inventory slot, acts through TakeItem or through EnterInventoryMode
 * followed by InventoryKey, and reads back slots, room, status fields, pixels or recorded tones.
 * Tests that rebuild the world call EmptyWorld first, then Together, and only then their own
 * preparation, because EmptyWorld puts the players in separate rooms and resets the play state.
 * The final test sends keys through the game loop instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/items.h"
#include "play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

// Both players at (5, 5, 2) unless a case moves one away.
class ItemHandling : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    backend().Advance(1);  // the elixir takes the time of use, which is never 0 in play
    Together();
  }
  static void Together() {
    world.players[1].position = At(5, 5, 2);
    world.players[2].position = At(5, 5, 2);
  }
  static std::int16_t& RoomItem() { return ItemCell(At(5, 5, 2)); }
  // Selects the slot and presses the inventory's use key.
  static void UseSlot(int player, int slot) {
    // Slots count from 1 along the rows of a grid three wide: slot 2 is column 2, row 1, and slot
    // 5 gives 4 % 3 + 1 = 2 and 4 / 3 + 1 = 2, the middle of the grid.
    play.status[player].selectedColumn = static_cast<std::int16_t>((slot - 1) % 3 + 1);
    play.status[player].selectedRow = static_cast<std::int16_t>((slot - 1) / 3 + 1);
    EnterInventoryMode(player);
    InventoryKey(player, PlayerAction::Use);
  }
};

// The codes run from 1 to 14 and from 21 to 34; the gap between them is skipped. A new item code
// has to be added here as well, or the take test below does not cover it.
constexpr std::int16_t EveryItem[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};

}  // namespace

// Tries each code on each player. The inventory is emptied every round, so an accepted item must
// land in slot 1 and leave the room; a refused one must stay in the room with slot 1 still empty.
// Eight codes are in both sets, and four more belong to each player alone.
TEST_F(ItemHandling, EachPlayerTakesOnlyTheirOwnSet) {
  const std::vector<std::int16_t> player1 = {1, 2, 4, 5, 10, 12, 21, 23, 24, 27, 29, 31};
  const std::vector<std::int16_t> player2 = {1, 3, 4, 10, 11, 22, 23, 24, 26, 27, 29, 31};
  for (int player = 1; player <= 2; ++player) {
    const auto& takeSet = player == 1 ? player1 : player2;
    for (std::int16_t item : EveryItem) {
      world.players[player].inventory = {};
      RoomItem() = item;
      TakeItem(player);
      const bool takeable = std::find(takeSet.begin(), takeSet.end(), item) != takeSet.end();
      EXPECT_EQ(world.players[player].inventory[1], takeable ? item : Nothing) << "player " << player << " item " << item;
      EXPECT_EQ(RoomItem(), takeable ? Nothing : item) << "player " << player << " item " << item;
    }
  }
}

TEST_F(ItemHandling, TakingFillsTheFirstEmptySlotAndShowsIt) {
  // Index 0 is not a slot; slots start at 1. Slot 3 is the first gap here, and the slots after the
  // listed ones are empty too, so an item landing at the end instead would be noticed.
  world.players[1].inventory = {0, Fakkel, Fakkel, Nothing, Fakkel};
  RoomItem() = Zwaard;
  TakeItem(1);
  EXPECT_EQ(world.players[1].inventory[3], Zwaard);
  for (int slot = 1; slot <= InventorySlots; ++slot) world.players[1].inventory[slot] = Fakkel;
  RoomItem() = Zwaard;
  TakeItem(1);
  EXPECT_EQ(RoomItem(), Zwaard) << "nine full slots take nothing";
}

// The room alone decides: with an empty room the drop goes through and closes the inventory, even
// when the slot holds nothing, while an occupied room leaves slot and room as they were and the
// inventory open.
TEST_F(ItemHandling, DroppingNeedsAnEmptyRoom) {
  struct Case {
    std::int16_t carried;
    std::int16_t room;
    std::int16_t roomAfter;
    std::int16_t slotAfter;
    bool modeAfter;
  } cases[] = {
      {Zwaard, Nothing, Zwaard, Nothing, false},
      {Zwaard, Moller, Moller, Zwaard, true},
      {Nothing, Nothing, Nothing, Nothing, false},
      {Nothing, Fakkel, Fakkel, Nothing, true},
  };
  for (const Case& c : cases) {
    // Slot 5 is column 2, row 2, the place selected below.
    world.players[1].inventory[5] = c.carried;
    RoomItem() = c.room;
    play.status[1].selectedColumn = 2;
    play.status[1].selectedRow = 2;
    EnterInventoryMode(1);
    InventoryKey(1, PlayerAction::Drop);
    EXPECT_EQ(RoomItem(), c.roomAfter);
    EXPECT_EQ(world.players[1].inventory[5], c.slotAfter);
    EXPECT_EQ(play.status[1].inventoryMode, c.modeAfter);
    EXPECT_EQ(play.status[1].selectedColumn, 2);
    // The world is not rebuilt between these cases, so the mode a refused drop leaves open is
    // closed by hand before the next one.
    play.status[1].inventoryMode = false;
  }
}

// Frames lie 80 pixels apart per column and 64 per row, and player 2's grid lies 304 to the right
// of player 1's. Player 1's slot (3, 3) therefore starts at 351 - 304 + 2 x 80 = 207 and 263 + 2 x
// 64 = 391. Two opposite corners are enough to pin down position and size.
TEST_F(ItemHandling, TheSelectionFrameFollowsTheCursor) {
  // Player 2's frame around slot (column 1, row 1) runs from (351, 263) to (421, 322).
  EnterInventoryMode(2);
  EXPECT_EQ(console::PixelAt(351, 263), 10);
  EXPECT_EQ(console::PixelAt(421, 322), 10);
  InventoryKey(2, PlayerAction::East);
  EXPECT_EQ(console::PixelAt(351, 263), 0) << "erased at the old slot";
  EXPECT_EQ(console::PixelAt(431, 263), 10);
  EXPECT_EQ(console::PixelAt(501, 322), 10);
  InventoryKey(2, PlayerAction::Take);
  EXPECT_FALSE(play.status[2].inventoryMode);
  EXPECT_EQ(console::PixelAt(431, 263), 0) << "no frame outside the mode";
  // Player 1's frame around slot (3, 3): (207, 391) to (277, 450).
  play.status[1].selectedColumn = 3;
  play.status[1].selectedRow = 3;
  EnterInventoryMode(1);
  EXPECT_EQ(console::PixelAt(207, 391), 10);
  EXPECT_EQ(console::PixelAt(277, 450), 10);
}

TEST_F(ItemHandling, WhatEachUseDoes) {
  struct Case {
    const char* what;
    int player;
    std::int16_t item;
    // Runs after the world is rebuilt and the players are together, so it can fill the room, move
    // the opponent away or set a status that the use must respect.
    std::function<void()> before;
    // Stands for two results at once: a use that takes place empties the slot and closes the
    // inventory, and one that does not keeps the item and leaves the inventory open.
    bool takesPlace;
    // The lambdas capture nothing: world and play are globals and RoomItem is static, so they see
    // the state as it is when they run, not when the table was built.
    std::function<void()> check;
  } cases[] = {
      {"bag in a box into an empty room", 1, BagagezuigerInDoos, [] {}, true,
       [] { EXPECT_EQ(RoomItem(), Bagagezuiger); EXPECT_EQ(play.status[1].bagState, 1); }},
      {"bag in a box into a full room", 2, BagagezuigerInDoos, [] { RoomItem() = Fakkel; }, false,
       [] { EXPECT_EQ(RoomItem(), Fakkel); EXPECT_EQ(play.status[2].bagState, 0); }},
      {"trapdoor", 2, InstantTrapdoor, [] {}, true,
       [] { EXPECT_EQ(RoomItem(), Valdeur); EXPECT_TRUE(play.status[2].ownTrapdoor); }},
      {"trapdoor into a full room", 1, InstantTrapdoor, [] { RoomItem() = Moller; }, false,
       [] { EXPECT_FALSE(play.status[1].ownTrapdoor); }},
      {"moller box", 1, MollerInDoos, [] {}, true, [] { EXPECT_EQ(RoomItem(), Moller); }},
      {"sleeping bat", 2, SlapendeVleermuis, [] {}, true, [] { EXPECT_EQ(RoomItem(), Vleermuis); }},
      {"booby trap", 1, BoobytrapInDoos, [] {}, true, [] { EXPECT_EQ(RoomItem(), Boobytrap); }},
      {"booby trap into a full room", 2, BoobytrapInDoos, [] { RoomItem() = Zwaard; }, false,
       [] { EXPECT_EQ(RoomItem(), Zwaard); }},
      {"levenselyxer", 1, Levenselyxer, [] {}, true, [] { EXPECT_EQ(world.players[1].lives, 7); }},
      {"vest", 1, KogelvrijVest, [] { play.status[1].armourCount = 2; }, true,
       [] { EXPECT_EQ(play.status[1].armourCount, 3); }},
      {"shield", 2, Schild, [] {}, true, [] { EXPECT_EQ(play.status[2].armourCount, 1); }},
      {"diving suit", 1, BountyhunterDuikpak, [] {}, true, [] { EXPECT_TRUE(play.status[1].divingSuit); }},
      {"second diving suit", 2, SnorvelDuikpak, [] { play.status[2].divingSuit = true; }, false, [] {}},
      {"torch", 2, Fakkel, [] {}, true, [] { EXPECT_TRUE(world.players[2].torchLit); }},
      {"second torch", 1, Fakkel, [] { world.players[1].torchLit = true; }, false, [] {}},
      {"elixir", 1, AntiMuurElixer, [] {}, true,
       [] { EXPECT_EQ(world.players[1].wallElixirSince, console::ClockSeconds()); }},
      {"elixir while one works", 2, AntiMuurElixer, [] { world.players[2].wallElixirSince = 0.25; }, true,
       [] { EXPECT_EQ(world.players[2].wallElixirSince, console::ClockSeconds()); }},
      {"sword with the opponent elsewhere", 1, Zwaard, [] { world.players[2].position = At(6, 5, 2); }, false,
       [] { EXPECT_EQ(world.players[2].lives, 6); }},
      {"food with the opponent elsewhere", 2, DoosSnorvelvoer, [] { world.players[1].position = At(5, 6, 2); },
       false, [] {}},
      {"an empty slot", 1, Nothing, [] {}, false, [] {}},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    Together();
    c.before();
    console::SetColour(15);
    world.players[c.player].inventory[2] = c.item;
    UseSlot(c.player, 2);
    EXPECT_EQ(world.players[c.player].inventory[2], c.takesPlace ? Nothing : c.item) << c.what;
    EXPECT_EQ(play.status[c.player].inventoryMode, !c.takesPlace) << c.what;
    c.check();
  }
}

TEST_F(ItemHandling, WithABagagezuigerOnTheBackOnlyTheLevenselyxerWorks) {
  world.players[1].inventory[1] = Fakkel;
  world.players[1].inventory[2] = Levenselyxer;
  play.status[1].bagState = -1;
  // Fills 24 cells of the message line first; without this the blank text expected at the end
  // would prove nothing.
  console::Locate(8, 10);
  console::PrintText("xxxxxxxxxxxxxxxxxxxxxxxx");
  // The torch has to be tried before the elixir, since the elixir sets bagState from -1 back to 0
  // and would lift the refusal.
  UseSlot(1, 1);
  EXPECT_EQ(world.players[1].inventory[1], Fakkel);
  EXPECT_FALSE(play.status[1].inventoryMode) << "a refused use closes the inventory";
  EXPECT_FALSE(world.players[1].torchLit);
  UseSlot(1, 2);
  EXPECT_EQ(world.players[1].inventory[2], Nothing);
  EXPECT_EQ(play.status[1].bagState, 0);
  EXPECT_EQ(world.players[1].lives, 6) << "it takes the Bagagezuiger off instead of giving a life";
  EXPECT_EQ(BigCellText(8, 10, 24), std::string(24, ' ')) << "the message line is cleared";
}

// The immunity to a Bagagezuiger just unpacked stays: ending it would hand the drinker to
// that Bagagezuiger at the room check of the same pass.
TEST_F(ItemHandling, ALevenselyxerJustAfterUnpackingKeepsTheImmunityAndGivesNoLife) {
  world.players[2].inventory[1] = Levenselyxer;
  // The same drink has three results in these tests: state 0 gives a life, 6 to 7; state -1 goes
  // back to 0 without a life; state 1 stays 1 without a life. The slot is emptied each time.
  play.status[2].bagState = 1;
  UseSlot(2, 1);
  EXPECT_EQ(play.status[2].bagState, 1);
  EXPECT_EQ(world.players[2].lives, 6);
  EXPECT_EQ(world.players[2].inventory[1], Nothing);
}

TEST_F(ItemHandling, AHitTakesLivesOrAnArmourPointWithTheUsersSweep) {
  struct Case {
    int user;
    std::int16_t weapon;
    // Multiplies the random draw, and the product is cut to a whole number of lives: a draw of 0.9
    // costs 3 with reach 4 (3.6) and 5 with reach 6 (5.4).
    int reach;
    int armour;
    double seed;
  } cases[] = {
      {1, Zwaard, 4, 0, 11},           {1, Zwaard, 4, 0, 12},
      {1, BountyhunterGeweer, 6, 0, 13}, {1, BountyhunterGeweer, 6, 2, 14},
      {2, DoosSnorvelvoer, 6, 0, 15},  {2, DoosSnorvelvoer, 6, 0, 16},
      {2, Lasergeweer, 4, 0, 17},      {2, Lasergeweer, 4, 1, 18},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    Together();
    const int target = OtherPlayer(c.user);
    world.players[target].position.floor = 4;  // the floor is not compared
    // Enough lives that the largest loss in the table cannot bring the target down to 0.
    world.players[target].lives = 20;
    play.status[target].armourCount = static_cast<std::int16_t>(c.armour);
    // Seeding twice with the same value lets the test draw the number first and the weapon draw it
    // again. This holds only as long as the use takes its damage from the first draw after the
    // seed.
    console::SeedRandom(c.seed);
    const int loss = static_cast<int>(static_cast<double>(console::Random()) * c.reach);
    console::SeedRandom(c.seed);
    world.players[c.user].inventory[1] = c.weapon;
    // EmptyWorld does not clear the tone list, so the sweep of the previous case would still be in
    // it.
    tones.clear();
    UseSlot(c.user, 1);
    SCOPED_TRACE("user " + std::to_string(c.user) + " weapon " + std::to_string(c.weapon));
    EXPECT_EQ(world.players[c.user].inventory[1], Nothing);
    // Armour takes the whole hit: one point goes, whatever the draw was, and no lives are lost.
    if (c.armour == 0) {
      EXPECT_EQ(world.players[target].lives, 20 - loss);
    } else {
      EXPECT_EQ(world.players[target].lives, 20);
      EXPECT_EQ(play.status[target].armourCount, c.armour - 1);
    }
    EXPECT_EQ(Frequencies(), c.user == 1 ? RisingFrequencies() : FallingFrequencies());
    for (const ToneCall& tone : tones) EXPECT_EQ(tone.ticks, 0.1);
  }
}

TEST_F(ItemHandling, AHitCanTakeNothing) {
  world.players[1].inventory[1] = Zwaard;
  console::ScriptRandom({0.2f});  // 0.2 x 4 = 0.8
  UseSlot(1, 1);
  // 0.8 is cut to 0, so the hit lands but all 6 lives remain.
  EXPECT_EQ(world.players[2].lives, 6);
  EXPECT_EQ(world.players[1].inventory[1], Nothing) << "the sword is used up all the same";
}

TEST_F(ItemHandling, SharedItemsPassFromOnePlayerToTheOther) {
  // These are the eight items in both players' take sets. The round trip also shows that a dropped
  // item keeps its code.
  for (std::int16_t item : {BagagezuigerInDoos, InstantTrapdoor, Levenselyxer, AntiMuurElixer, Fakkel,
                            MollerInDoos, SlapendeVleermuis, BoobytrapInDoos}) {
    EmptyWorld();
    Together();
    // A fresh play state selects column 1, row 1, so the drop acts on slot 1 without any cursor
    // setting.
    world.players[1].inventory[1] = item;
    EnterInventoryMode(1);
    InventoryKey(1, PlayerAction::Drop);
    TakeItem(2);
    EXPECT_EQ(world.players[2].inventory[1], item);
  }
  EmptyWorld();
  Together();
  world.players[1].inventory[1] = Zwaard;
  EnterInventoryMode(1);
  InventoryKey(1, PlayerAction::Drop);
  TakeItem(2);
  EXPECT_EQ(RoomItem(), Zwaard) << "Blanko leaves Rowdell's sword where it lies";
}

TEST_F(ItemHandling, AnArmedTrapInOnesOwnRoomIsGoneAfterTheViewUnlessTheOtherIsThere) {
  struct Case {
    Position other;
    // Flags of the room: 0 is a lit room with no openings. In the lit room the trap stays only
    // while the opponent is there too; in the dark it stays although the player is alone.
    std::int16_t cell;
    std::int16_t roomAfter;
  } cases[] = {
      {At(1, 1, 3), 0, Nothing},
      {At(5, 5, 2), 0, Boobytrap},
      {At(1, 1, 3), Dark, Boobytrap},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    Together();
    world.players[2].position = c.other;
    Room(At(5, 5, 2), c.cell);
    world.players[1].inventory[1] = BoobytrapInDoos;
    // The first TAB opens the inventory on slot 1 and the second uses that slot. Keys are needed
    // here because the trap disappears in the game pass around the use, which UseSlot does not
    // run.
    Press("TAB TAB");
    EXPECT_EQ(RoomItem(), c.roomAfter);
  }
}
