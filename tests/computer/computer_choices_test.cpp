// The computer's choices in the smallest buildings that call for each one: what it sees is
// drawn by the game itself (the game screen, the views, the status line and inventory), and
// the computer reads it back from the screen.
#include <functional>
#include <memory>
#include <optional>

// Before the world's directions, whose names its actions share (GCC's -Wshadow counts an
// enumerator declared after a global of the same name as shadowing it).
#include "game/player_actions.h"  // KeyTableAsData
#include "../game/play_world.h"
#include "computer/building_memory.h"
#include "computer/decisions.h"
#include "computer/levels.h"
#include "computer/screen_reading.h"
#include "console/console.h"
#include "console/gamepad.h"
#include "game/game_loop.h"
#include "game/play_state.h"
#include "present/game_screen.h"
#include "present/picture_names.h"
#include "present/picture_store.h"
#include "present/screen_places.h"
#include "world/item_ids.h"

namespace {

using console::KeyRole;

class ComputerChoiceTest : public PlayTest {
 protected:
  // Draws the game screen over the world as the test set it up, as play begins.
  void ShowGame() {
    DrawGameScreen();
    const PlayState kept = play;
    StartGame();
    for (int p = 1; p <= 2; ++p) {
      play.status[p].divingSuit = kept.status[p].divingSuit;
      play.status[p].armourCount = kept.status[p].armourCount;
      for (int slot = 1; slot <= InventorySlots; ++slot) {
        DrawPicture(InventorySlotX(p, slot), InventorySlotY(slot), ItemPicture(world.players[p].inventory[slot]));
      }
    }
    RefreshStatusLineOfPlay();
    console::SetGameKeys(KeyTableAsData());
    LearnPictures();
  }

  // The key role the computer playing `me` chooses on the screen as it is.
  std::optional<KeyRole> Choice(int me, console::ComputerLevel level = console::ComputerLevel::Normal,
                                bool otherCareless = false) {
    auto memory = std::make_unique<Memory>();
    const Sight sight = ReadScreen(me);
    Remember(*memory, sight.rooms[me], sight.status[me].trapped, 0);
    Remember(*memory, sight.rooms[3 - me], sight.status[3 - me].trapped, 0);
    Situation situation;
    situation.me = me;
    situation.sight = sight;
    situation.other = sight.rooms[3 - me];
    situation.otherStatus = sight.status[3 - me];
    situation.level = LevelOf(level);
    situation.otherCareless = otherCareless;
    Dice dice;
    return ChooseKey(situation, *memory, dice);
  }
};

struct ChoiceCase {
  const char* name;
  std::function<void()> building;  // player 2, the computer, stands at (17, 20, 3)
  const char* keysFirst;           // player 2's keys pressed before it chooses
  std::optional<KeyRole> chosen;
  console::ComputerLevel level = console::ComputerLevel::Normal;
  bool otherCareless = false;  // the other player was seen walking into harm
};

const Position Here = At(17, 20, 3);

const ChoiceCase ChoiceCases[] = {
    {"a Tip in sight is caught", [] {
       Room(Here, OpenNorth | OpenWest);
       world.tips[1] = Here;
     }, "", KeyRole::Use},
    {"the own gift is collected", [] {
       Room(Here, OpenNorth);
       ItemCell(Here) = BibberendMens;
     }, "", KeyRole::Use},
    {"an item that helps is taken", [] {
       Room(Here, OpenNorth);
       ItemCell(Here) = Schild;
     }, "", KeyRole::Take},
    {"the other player's weapon is left lying", [] {
       Room(Here, OpenNorth);
       ItemCell(Here) = Zwaard;
     }, "", KeyRole::North},
    {"a dark room: the inventory, for the torch", [] {
       Room(Here, OpenNorth | Dark);
       world.players[2].inventory[2] = Fakkel;
     }, "", KeyRole::Inventory},
    {"a dark room: the frame goes to the torch", [] {
       Room(Here, OpenNorth | Dark);
       world.players[2].inventory[2] = Fakkel;
     }, "INS", KeyRole::East},
    {"a dark room: the torch is lit", [] {
       Room(Here, OpenNorth | Dark);
       world.players[2].inventory[1] = Fakkel;
     }, "INS", KeyRole::Use},
    {"floor 1 below, a suit carried: it is put on first", [] {
       world.players[2].position = At(17, 20, 2);
       Room(At(17, 20, 2), StairsDown);
       world.players[2].inventory[1] = SnorvelDuikpak;
     }, "", KeyRole::Inventory},
    {"floor 1 below, the suit on: down it goes", [] {
       world.players[2].position = At(17, 20, 2);
       Room(At(17, 20, 2), StairsDown);
       play.status[2].divingSuit = true;
     }, "", KeyRole::FloorDown},
    {"floor 1 below and no suit: the other way", [] {
       world.players[2].position = At(17, 20, 2);
       Room(At(17, 20, 2), StairsDown | OpenNorth);
     }, "", KeyRole::North},
    {"a stronger opponent in the room: away", [] {
       Room(Here, OpenNorth);
       world.players[1].position = Here;
       world.players[1].lives = 30;
     }, "", KeyRole::North},
    {"a weaker opponent a floor up, a weapon carried: the inventory", [] {
       Room(Here, OpenWest);
       world.players[1].position = At(17, 20, 4);
       world.players[1].lives = 2;
       world.players[2].inventory[1] = Lasergeweer;
     }, "", KeyRole::Inventory},
    {"a weaker opponent a floor up, the frame on the weapon: it strikes", [] {
       Room(Here, OpenWest);
       world.players[1].position = At(17, 20, 4);
       world.players[1].lives = 2;
       world.players[2].inventory[1] = Lasergeweer;
     }, "INS", KeyRole::Use},
    {"a bagagezuiger on the back and an elyxer: the elyxer", [] {
       Room(Here, OpenNorth);
       ItemCell(Here) = Bagagezuiger;
       world.players[2].inventory[3] = Levenselyxer;
       world.players[2].inventory[1] = Schild;
     }, "ENTER", KeyRole::Inventory},
    {"a weaker player one room away, a weapon carried: hard makes it ready", [] {
       Room(Here, OpenNorth);
       world.players[1].position = At(17, 19, 3);
       world.players[1].lives = 2;
       world.players[2].inventory[1] = Lasergeweer;
     }, "", KeyRole::Inventory, console::ComputerLevel::Hard},
    {"the weapon ready, the other player not yet in reach: it waits", [] {
       Room(Here, OpenNorth);
       world.players[1].position = At(17, 19, 3);
       world.players[1].lives = 2;
       world.players[2].inventory[1] = Lasergeweer;
     }, "INS", std::nullopt, console::ComputerLevel::Hard},
    {"a careless player close behind, a Moller in doos carried: it is set", [] {
       Room(Here, OpenNorth);
       world.players[1].position = At(16, 20, 3);
       world.players[2].inventory[1] = MollerInDoos;
     }, "", KeyRole::Inventory, console::ComputerLevel::Hard, true},
    {"a player close behind who minds what harms: no trap", [] {
       Room(Here, OpenNorth);
       world.players[1].position = At(16, 20, 3);
       world.players[2].inventory[1] = MollerInDoos;
     }, "", KeyRole::North, console::ComputerLevel::Hard, false},
    {"the inventory open with nothing to use: it is left", [] {
       Room(Here, OpenNorth);
       world.players[2].inventory[1] = Zwaard;
     }, "INS", KeyRole::Take},
};

class ComputerChoices : public ComputerChoiceTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ComputerChoices, PressesTheKeyTheScreenCallsFor) {
  const ChoiceCase& c = GetParam();
  c.building();
  ShowGame();
  Press(c.keysFirst);
  const std::optional<KeyRole> chosen = Choice(2, c.level, c.otherCareless);
  ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.name;
  if (chosen) {
    EXPECT_EQ(static_cast<int>(*chosen), static_cast<int>(*c.chosen)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(SmallestBuildings, ComputerChoices, testing::ValuesIn(ChoiceCases));

// Player 1's keys are player 1's: the same choice on the other half, through the other keys.
TEST_F(ComputerChoiceTest, ReadsEitherHalf) {
  Room(At(1, 1, 3), OpenSouth);
  world.tips[1] = At(1, 1, 3);
  ShowGame();
  const std::optional<KeyRole> chosen = Choice(1);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(static_cast<int>(*chosen), static_cast<int>(KeyRole::Use));
  EXPECT_EQ(console::CurrentGameKeys().players[0][static_cast<int>(*chosen)], "\t");
}

// A Tip that steps out of the room as hard presses the use key: hard follows it out by one
// of the room's ways (the only one here leads west), though no other goal calls.
TEST_F(ComputerChoiceTest, HardFollowsATipThatJustLeft) {
  Room(Here, OpenWest | OpenNorth);
  Room(At(16, 20, 3), OpenEast);
  world.tips[1] = Here;
  ShowGame();
  auto memory = std::make_unique<Memory>();
  // Both rooms seen: the west one on an earlier walk, this one with its Tip now.
  RoomSight west;
  west.read = true;
  west.room = At(16, 20, 3);
  west.passages = OpenEast;
  west.item = west.fixture = Nothing;
  Remember(*memory, west, false, 0);
  Remember(*memory, ReadScreen(2).rooms[2], false, 0);
  world.tips[1] = At(16, 20, 3);
  Press("ENTER");  // any key of player 2 draws the room again, now without the Tip
  Situation situation;
  situation.me = 2;
  situation.sight = ReadScreen(2);
  situation.other = situation.sight.rooms[1];
  situation.otherStatus = situation.sight.status[1];
  situation.now = 0.5;
  Remember(*memory, situation.sight.rooms[2], false, situation.now);
  ASSERT_EQ(situation.sight.rooms[2].fixture, Nothing);
  for (const auto level : {console::ComputerLevel::Hard, console::ComputerLevel::Normal}) {
    situation.level = LevelOf(level);
    Dice dice;
    const std::optional<KeyRole> chosen = ChooseKey(situation, *memory, dice);
    ASSERT_TRUE(chosen.has_value());
    if (level == console::ComputerLevel::Hard) {
      EXPECT_EQ(static_cast<int>(*chosen), static_cast<int>(KeyRole::West));
    }
  }
}

// What it reads is what the views drew.
TEST_F(ComputerChoiceTest, ReadsTheRoomsAndStatusLines) {
  world.players[2].position = At(9, 12, 2);
  world.players[2].lives = 17;
  Room(At(9, 12, 2), OpenNorth | OpenEast | StairsUp);
  ItemCell(At(9, 12, 2)) = Levenselyxer;
  Room(At(1, 1, 3), OpenSouth | StairsUp | StairsDown);
  world.players[2].inventory[5] = Schild;
  ShowGame();
  const Sight sight = ReadScreen(2);
  EXPECT_TRUE(sight.rooms[2].read);
  EXPECT_EQ(sight.rooms[2].room, At(9, 12, 2));
  EXPECT_EQ(sight.rooms[2].passages, OpenNorth | OpenEast);
  EXPECT_EQ(sight.rooms[2].stairs, StairsUp);
  EXPECT_EQ(sight.rooms[2].item, Levenselyxer);
  EXPECT_EQ(sight.rooms[2].fixture, Nothing);
  EXPECT_EQ(sight.rooms[1].room, At(1, 1, 3));
  EXPECT_EQ(sight.rooms[1].passages, OpenSouth);
  EXPECT_EQ(sight.rooms[1].stairs, StairsUp | StairsDown);
  EXPECT_EQ(sight.status[2].lives, 17);
  EXPECT_EQ(sight.status[1].lives, 6);
  EXPECT_EQ(sight.inventory[5], Schild);
  EXPECT_EQ(sight.inventory[1], Nothing);
  EXPECT_EQ(sight.frameSlot, 0);
}

}  // namespace
