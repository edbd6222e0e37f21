#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "game/encounters.h"
#include "play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

// Rowdell at (5, 5, 2) and a room east of it to step out into and back from; Blanko far off.
class TrapSequences : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Room(At(5, 5, 2), OpenEast | OpenNorth);
    Room(At(6, 5, 2), OpenWest);
    Room(At(5, 4, 2), OpenSouth);
    world.players[1].position = At(5, 5, 2);
  }
  static std::string RoomBoxRow(int row, int column) { return console::Utf8FromCp437(CellText(row, column, 4)); }
};

}  // namespace

TEST_F(TrapSequences, ABagagezuigerUnpackedWaitsUntilItsOwnerComesBack) {
  world.players[1].inventory[1] = BagagezuigerInDoos;
  world.players[1].inventory[2] = Fakkel;
  world.players[1].inventory[3] = Levenselyxer;
  world.players[1].torchLit = true;
  play.status[1].divingSuit = true;

  Press("TAB TAB");  // open the inventory, unpack it here
  EXPECT_EQ(ItemCell(At(5, 5, 2)), Bagagezuiger);
  EXPECT_EQ(play.status[1].bagState, 1) << "the room check passes over its owner";
  Press("d");
  EXPECT_EQ(play.status[1].bagState, 0);
  Press("a");
  EXPECT_EQ(play.status[1].bagState, -1);
  EXPECT_EQ(ItemCell(At(5, 5, 2)), Nothing);
  EXPECT_EQ(BigCellText(8, 10, 24), "BAGAGEZUIGER OP JE RUG !");
  EXPECT_FALSE(world.players[1].torchLit);
  EXPECT_FALSE(play.status[1].divingSuit);

  Press("` d TAB");  // the torch in slot 2: refused, and the inventory closes
  EXPECT_EQ(world.players[1].inventory[2], Fakkel);
  EXPECT_FALSE(play.status[1].inventoryMode);
  EXPECT_EQ(CellText(2, 23, 1), "B");
  Press("` d TAB");  // the cursor stayed at slot 2; the Levenselyxer in slot 3 takes it off
  EXPECT_EQ(world.players[1].inventory[3], Nothing);
  EXPECT_EQ(play.status[1].bagState, 0);
  EXPECT_EQ(world.players[1].lives, 6);
  EXPECT_EQ(BigCellText(8, 10, 24), std::string(24, ' '));
  EXPECT_EQ(CellText(2, 23, 1), " ");
}

TEST_F(TrapSequences, ASecondBagagezuigerIsAbsorbedTheSameWay) {
  play.status[1].bagState = -1;
  ItemCell(At(6, 5, 2)) = Bagagezuiger;
  world.players[1].torchLit = true;
  Press("d");
  EXPECT_EQ(ItemCell(At(6, 5, 2)), Nothing);
  EXPECT_EQ(play.status[1].bagState, -1);
  EXPECT_FALSE(world.players[1].torchLit);
  EXPECT_EQ(BigCellText(8, 10, 24), "BAGAGEZUIGER OP JE RUG !");
}

TEST_F(TrapSequences, AValdeurSetHoldsItsOwnerOnlyAfterTheyLeftAndCameBack) {
  world.players[1].inventory[1] = InstantTrapdoor;
  Press("TAB TAB");
  EXPECT_EQ(ItemCell(At(5, 5, 2)), Valdeur);
  EXPECT_FALSE(play.status[1].trapped);
  Press("d a");
  EXPECT_TRUE(play.status[1].trapped);
  EXPECT_EQ(RoomBoxRow(11, 20), " ── ");
  EXPECT_EQ(console::Utf8FromCp437(CellText(12, 20, 5)), "│  │ ");
  EXPECT_EQ(RoomBoxRow(13, 20), " ── ");

  // Neither walking nor the elixir gets a held player out.
  world.players[1].wallElixirSince = console::ClockSeconds();
  Press("d w x e c");
  EXPECT_EQ(world.players[1].position, At(5, 5, 2));
  EXPECT_TRUE(play.status[1].trapped);
  EXPECT_EQ(CellText(2, 22, 1), "V");
}

TEST_F(TrapSequences, ARooftroubleArrivingFreesBothPlayers) {
  ItemCell(At(5, 5, 2)) = Valdeur;
  world.players[2].position = At(5, 4, 2);
  Press("DOWN");  // Blanko joins Rowdell; the checks after the key hold both
  EXPECT_TRUE(play.status[1].trapped);
  EXPECT_TRUE(play.status[2].trapped);

  // Rooftrouble 1 walks in from the east.
  world.roamers[1] = {At(6, 5, 2), West};
  for (int r = 2; r <= RoamerCount; ++r) world.roamers[r].position = At(9, 9, 1);
  world.options.turnChance = 0;
  RoamerStep();
  EXPECT_EQ(world.roamers[1].position, At(5, 5, 2));
  EXPECT_EQ(ItemCell(At(5, 5, 2)), Nothing);
  EXPECT_FALSE(play.status[1].trapped);
  EXPECT_FALSE(play.status[2].trapped);
  // The room's openings north and east show again on both halves; its real walls stay.
  EXPECT_EQ(RoomBoxRow(11, 20), "    ");
  EXPECT_EQ(console::Utf8FromCp437(CellText(12, 20, 4)), "│   ");
  EXPECT_EQ(RoomBoxRow(13, 20), " ── ");
  EXPECT_EQ(RoomBoxRow(11, 58), "    ");
  EXPECT_EQ(console::Utf8FromCp437(CellText(12, 58, 4)), "│   ");
  EXPECT_EQ(BigCellText(14, 23, 15), "  ROOFTROUBLE  ");
  EXPECT_EQ(BigCellText(14, 61, 15), "  ROOFTROUBLE  ");

  Press("d");
  EXPECT_EQ(world.players[1].position, At(6, 5, 2));
}

// The openings to the south and west come back in their own wall rows and columns.
TEST_F(TrapSequences, ARooftroubleFreeingOpensTheSouthAndWestSidesWhereTheyAre) {
  Room(At(5, 5, 2), OpenSouth | OpenWest);
  Room(At(4, 5, 2), OpenEast);
  Room(At(5, 6, 2), OpenNorth);
  ItemCell(At(5, 5, 2)) = Valdeur;
  Press("DOWN");  // Blanko's key; the checks after it hold Rowdell
  ASSERT_TRUE(play.status[1].trapped);
  EXPECT_EQ(RoomBoxRow(13, 20), " ── ") << "the trap shut the south side";

  world.roamers[1] = {At(4, 5, 2), East};
  for (int r = 2; r <= RoamerCount; ++r) world.roamers[r].position = At(9, 9, 1);
  world.options.turnChance = 0;
  RoamerStep();
  EXPECT_FALSE(play.status[1].trapped);
  EXPECT_EQ(RoomBoxRow(11, 20), " ── ");
  EXPECT_EQ(console::Utf8FromCp437(CellText(12, 20, 4)), "   │");
  EXPECT_EQ(RoomBoxRow(13, 20), "    ");
}

TEST_F(TrapSequences, AValdeurRemovedWithNobodyThereFreesAndDrawsNothing) {
  ItemCell(At(8, 8, 2)) = Valdeur;
  world.roamers[1] = {At(8, 8, 2), West};  // cannot move: it works where it stands
  for (int r = 2; r <= RoamerCount; ++r) world.roamers[r].position = At(9, 9, 1);
  play.status[1].trapped = true;  // held somewhere else
  const std::string before(reinterpret_cast<const char*>(console::Framebuffer()), 640 * 480);
  RoamerStep();
  EXPECT_EQ(ItemCell(At(8, 8, 2)), Nothing);
  EXPECT_TRUE(play.status[1].trapped);
  EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(console::Framebuffer()), 640 * 480));
}

TEST_F(TrapSequences, ALevenselyxerDrunkBesideABagagezuigerJustUnpackedNeverSaddlesTheDrinker) {
  world.players[1].inventory[1] = BagagezuigerInDoos;
  world.players[1].inventory[2] = Levenselyxer;
  Press("TAB TAB");  // unpack it here: bagState 1
  ASSERT_EQ(play.status[1].bagState, 1);
  Press("` d TAB");  // drink in the same room; the room check of that pass follows
  EXPECT_EQ(world.players[1].inventory[2], Nothing) << "the elixir is used up";
  EXPECT_NE(play.status[1].bagState, -1) << "nothing jumped on the drinker's back";
  EXPECT_EQ(ItemCell(At(5, 5, 2)), Bagagezuiger);
  EXPECT_EQ(world.players[1].lives, 6);
  EXPECT_EQ(BigCellText(8, 10, 24), std::string(24, ' '));
  Press("d a");  // leaving once ends the immunity, as for any Bagagezuiger unpacked
  EXPECT_EQ(play.status[1].bagState, -1);
}

// A booby trap and a mirror act on the entry that applies them and are then used up, in the
// dark just as in a lit room. Where the players meet, the view of the one left behind clears
// it once they part.
TEST_F(TrapSequences, ABoobytrapOrMirrorActsOnceLitOrDark) {
  struct Case {
    const char* name;
    std::int16_t item;
    bool dark, torch, together;
    int livesAfterTwoEntries;
  } cases[] = {
      {"mirror, lit", MagischeSpiegel, false, false, false, 16},
      {"mirror, dark", MagischeSpiegel, true, false, false, 16},
      {"mirror, dark with a torch", MagischeSpiegel, true, true, false, 16},
      {"mirror, lit, the other player there", MagischeSpiegel, false, false, true, 16},
      {"booby trap, lit", Boobytrap, false, false, false, 5},
      {"booby trap, dark", Boobytrap, true, false, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.players[1].position = At(5, 5, 2);
    world.players[1].lives = 6;
    world.players[1].torchLit = c.torch;
    world.players[2].position = c.together ? At(6, 5, 2) : At(17, 20, 3);
    Room(At(6, 5, 2), c.dark ? (OpenWest | Dark) : OpenWest);
    ItemCell(At(6, 5, 2)) = c.item;
    Press("d a d a");
    EXPECT_EQ(world.players[1].lives, c.livesAfterTwoEntries);
    EXPECT_EQ(ItemCell(At(6, 5, 2)), Nothing);
  }
}
