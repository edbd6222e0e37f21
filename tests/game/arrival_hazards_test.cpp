/*
 * Plays out what a player meets on entering a room: water, creatures and traps, a robbing bat, a
 * mirror, and the end of immunities tied to the room just left. Each test lays rooms and items in
 * the shared world, moves a player with MovePlayer and then checks lives, armour, inventory and
 * the tones the fixture has collected. The bat test also scripts the random draw and reads the
 * slot's pixels off the screen while a tone sounds. Cases that share one test must put back the
 * position and counters themselves, because a step changes them.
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

// Player 1 at (5, 5, 2) with the way east open into (6, 5, 2), where the hazard lies.
class ArrivalHazards : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Room(At(5, 5, 2), OpenEast);
    Room(At(6, 5, 2), OpenWest);
    world.players[1].position = At(5, 5, 2);
  }
  // The assertion guards the callers' checks: if the step fails, no hazard was met. It ends only
  // this helper, so the calling test still runs on.
  void StepEastInto(std::int16_t item) {
    ItemCell(At(6, 5, 2)) = item;
    MovePlayer(1, East);
    ASSERT_EQ(world.players[1].position, At(6, 5, 2));
  }
};

// The slot's picture area, pixel by pixel.
std::vector<std::uint8_t> SlotPixels(int player, int slot) {
  // Slots are numbered from 1, three to a row. Slot 5 is column 2 of row 2, so for player 1 left =
  // 160 - 32 = 128 and top = 128 + 200 = 328; player 2's copy lies 304 pixels further right, at
  // 432.
  const int left = 80 * ((slot - 1) % 3 + 1) - 32 + (player - 1) * 304;
  const int top = 64 * ((slot - 1) / 3 + 1) + 200;
  std::vector<std::uint8_t> pixels;
  for (int y = top; y < top + PictureHeight; ++y)
    for (int x = left; x < left + PictureWidth; ++x) pixels.push_back(console::PixelAt(x, y));
  return pixels;
}

std::vector<std::uint8_t> Inverted(std::vector<std::uint8_t> pixels) {
  // Mirrors a colour number within 0 to 15, so 4 becomes 11, and inverting twice gives the first
  // picture back.
  for (auto& p : pixels) p = static_cast<std::uint8_t>(15 - p);
  return pixels;
}

// Random draw that makes the bat pick this slot.
float BatDrawFor(int slot) { return (static_cast<float>(slot) - 0.5f) / 9.0f; }

}  // namespace

TEST_F(ArrivalHazards, EveryStepOnFloorOneWithoutADivingSuitCostsALife) {
  Room(At(5, 5, 2), StairsDown);
  Room(At(5, 5, 1), OpenEast | StairsUp);
  Room(At(6, 5, 1), OpenWest);
  MovePlayer(1, Down);
  MovePlayer(1, East);
  MovePlayer(1, West);
  // Six lives at the start, less one for each of the three arrivals on floor 1: down, east and
  // west. Each arrival also sounds one tone of 100.
  EXPECT_EQ(world.players[1].lives, 3);
  EXPECT_EQ(Frequencies(), (std::vector<double>{100, 100, 100}));
  for (const ToneCall& tone : tones) EXPECT_EQ(tone.ticks, 1);
  MovePlayer(1, Up);
  EXPECT_EQ(world.players[1].lives, 3) << "leaving the water costs nothing";

  play.status[1].divingSuit = true;
  MovePlayer(1, Down);
  EXPECT_EQ(world.players[1].lives, 3);
}

TEST_F(ArrivalHazards, MollerAndBoobytrapTakeALifeOrAnArmourPoint) {
  struct Case {
    std::int16_t item;
    int armour;
    int lives;
    int armourLeft;
  } cases[] = {
      {Moller, 0, 5, 0}, {Moller, 1, 6, 0}, {Moller, 3, 6, 2},
      {Boobytrap, 0, 5, 0}, {Boobytrap, 2, 6, 1},
  };
  // Armour is spent before lives, one point a blow: with 3 points the player keeps 6 lives and has
  // 2 points left, with none he drops to 5 lives.
  for (const Case& c : cases) {
    tones.clear();
    world.players[1].position = At(5, 5, 2);
    world.players[1].lives = 6;
    play.status[1].armourCount = static_cast<std::int16_t>(c.armour);
    StepEastInto(c.item);
    EXPECT_EQ(world.players[1].lives, c.lives) << c.item << " armour " << c.armour;
    EXPECT_EQ(play.status[1].armourCount, c.armourLeft);
    EXPECT_EQ(Frequencies(), FallingFrequencies()) << "the sweep sounds either way";
    for (const ToneCall& tone : tones) EXPECT_EQ(tone.ticks, 1);
    EXPECT_EQ(ItemCell(At(6, 5, 2)), c.item) << "it stays in the room";
  }
}

TEST_F(ArrivalHazards, ReenteringAMollersRoomStrikesAgain) {
  StepEastInto(Moller);
  MovePlayer(1, West);
  MovePlayer(1, East);
  EXPECT_EQ(world.players[1].lives, 4);
}

TEST_F(ArrivalHazards, TheBatFlashesTheSlotItRobs) {
  struct Case {
    int slot;
    std::int16_t carried;
  } cases[] = {{1, Zwaard}, {5, Fakkel}, {9, Levenselyxer}, {4, Nothing}};
  for (const Case& c : cases) {
    world.players[1].position = At(5, 5, 2);
    world.players[1].inventory = {};
    // Every other slot holds a Schild, so a robbery of the wrong slot shows up in the check after
    // the step.
    for (int slot = 1; slot <= InventorySlots; ++slot) world.players[1].inventory[slot] = Schild;
    world.players[1].inventory[c.slot] = c.carried;
    tones.clear();
    std::vector<std::uint8_t> flash;
    // Runs at every tone but keeps only the picture at the first one, while the robbery is still
    // being shown. It refers to locals of this loop round, so atTone is cleared before they go out
    // of scope.
    atTone = [&](const ToneCall&) {
      if (flash.empty()) flash = SlotPixels(1, c.slot);
    };
    // For slot 5 the draw is 4.5 / 9 = 0.5, the middle of the fifth of nine equal parts, so
    // rounding cannot tip it into a neighbouring slot.
    console::ScriptRandom({BatDrawFor(c.slot)});
    StepEastInto(Vleermuis);
    atTone = nullptr;

    for (int slot = 1; slot <= InventorySlots; ++slot) {
      EXPECT_EQ(world.players[1].inventory[slot], slot == c.slot ? Nothing : Schild) << "slot " << slot;
    }
    EXPECT_EQ(Frequencies(), FallingFrequencies());
    // Read before the next line draws the expected empty picture over the same place; the robbed
    // item is then drawn there too, to compare with the flash.
    const auto emptySlot = SlotPixels(1, c.slot);
    DrawPicture(80 * ((c.slot - 1) % 3 + 1) - 32, 64 * ((c.slot - 1) / 3 + 1) + 200, ItemPicture(Nothing));
    EXPECT_EQ(emptySlot, SlotPixels(1, c.slot)) << "the slot shows empty afterwards";
    DrawPicture(80 * ((c.slot - 1) % 3 + 1) - 32, 64 * ((c.slot - 1) / 3 + 1) + 200, ItemPicture(c.carried));
    EXPECT_EQ(flash, Inverted(SlotPixels(1, c.slot))) << "during the sweep the robbed item shows inverted";
    EXPECT_EQ(ItemCell(At(6, 5, 2)), Vleermuis) << "the bat stays";
    EXPECT_EQ(world.players[1].lives, 6);
  }
}

TEST_F(ArrivalHazards, PlayerTwosBatRobsPlayerTwosInventory) {
  world.players[2].position = At(5, 5, 2);
  // Player 1 stands elsewhere with a different item in the same slot, so a mix-up of the two
  // inventories would show.
  world.players[1].position = At(1, 1, 3);
  world.players[1].inventory[3] = Zwaard;
  world.players[2].inventory[3] = Schild;
  console::ScriptRandom({BatDrawFor(3)});
  ItemCell(At(6, 5, 2)) = Vleermuis;
  MovePlayer(2, East);
  EXPECT_EQ(world.players[2].inventory[3], Nothing);
  EXPECT_EQ(world.players[1].inventory[3], Zwaard);
}

TEST_F(ArrivalHazards, AMagicMirrorGivesTenLives) {
  StepEastInto(MagischeSpiegel);
  EXPECT_EQ(world.players[1].lives, 16);
  EXPECT_TRUE(tones.empty());
}

TEST_F(ArrivalHazards, LeavingTheRoomEndsTheImmunitiesSetThere) {
  struct Case {
    std::int16_t bagState;
    std::int16_t bagStateAfter;
  } cases[] = {{1, 0}, {-1, -1}, {0, 0}};
  // Only a bagState of 1 ends on leaving; -1 outlasts the step. The room entered is empty, so
  // nothing but the leaving can cause the change.
  for (const Case& c : cases) {
    world.players[1].position = At(5, 5, 2);
    play.status[1].ownTrapdoor = true;
    play.status[1].bagState = c.bagState;
    StepEastInto(Nothing);
    EXPECT_FALSE(play.status[1].ownTrapdoor);
    EXPECT_EQ(play.status[1].bagState, c.bagStateAfter);
  }
}

TEST_F(ArrivalHazards, LivesMayGoBelowZero) {
  world.players[1].lives = 0;
  Room(At(5, 5, 2), StairsDown);
  ItemCell(At(5, 5, 1)) = Moller;
  MovePlayer(1, Down);
  // Zero lives do not cut the arrival short: the water takes the count to -1 and the Moller in the
  // same room to -2.
  EXPECT_EQ(world.players[1].lives, -2) << "drowned and struck";
}
