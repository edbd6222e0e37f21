// Gamepads in play: every button of either player's pad, in the walking and the inventory
// mode, does what its player's key does, typed through the pad tokens of a key script;
// and a pad rumbles when its player loses lives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "console/console.h"
#include "console/gamepad.h"
#include "console/headless/key_script.h"
#include "game/game_loop.h"
#include "game/play_state.h"
#include "game/player_actions.h"
#include "game/state_dump.h"
#include "play_world.h"
#include "world/item_ids.h"
#include "world/world.h"

namespace {

class PadPlay : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    console::SetGameKeys(KeyTableAsData());
    console::SetPadMode(console::PadMode::Play);
  }

  // Types one script line as a headless run does, then runs the game loop until every key
  // it typed is handled.
  void RunLine(std::string_view line) {
    std::vector<console::ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(console::ParseKeyScript(line, lines, error)) << error;
    if (lines.empty()) return;
    backend().TypeLine(lines[0]);
    while (!console::KeyBufferEmpty() && RunGamePass()) {
    }
  }

  // The whole dumped state but the clock, which counts the polls of earlier cases.
  static nlohmann::json StateNow() {
    nlohmann::json state = nlohmann::json::parse(StateDumpJson());
    state.erase("clock");
    return state;
  }
};

// The player at an open crossroads with both stairwells on floor 2, the other player far
// off. Walking: a torch lies in the room. Inventory: the room is empty and the torch lies in
// the middle slot, which is selected.
void Crossroads(int player, bool inventoryMode) {
  EmptyWorld();
  const Position at = At(5, 5, 2);
  Room(at, OpenNorth | OpenEast | OpenSouth | OpenWest | StairsUp | StairsDown);
  world.players[player].position = at;
  world.players[3 - player].position = At(15, 15, 4);
  play.status[player].divingSuit = true;  // floor 1 below does not drown
  PlayerStatus& status = play.status[player];
  if (inventoryMode) {
    status.inventoryMode = true;
    status.selectedColumn = status.selectedRow = 2;
    world.players[player].inventory[5] = Fakkel;
  } else {
    ItemCell(at) = Fakkel;
  }
}

}  // namespace

TEST_F(PadPlay, EveryButtonDoesWhatItsPlayersKeyDoesInBothModes) {
  struct Case {
    const char* button;
    const char* player1Key;  // the key the button stands for; "" for none
    const char* player2Key;
    bool walkingChanges;     // the key changes something at the crossroads
    bool inventoryChanges;   // and in the inventory
  } cases[] = {
      {"UP", "w", "UP", true, true},        {"DOWN", "x", "DOWN", true, true},
      {"LEFT", "a", "LEFT", true, true},    {"RIGHT", "d", "RIGHT", true, true},
      {"RB", "e", "PGUP", true, false},     {"LB", "c", "PGDN", true, false},
      {"A", "s", "ENTER", true, true},      {"X", "`", "INS", true, true},
      {"B", "TAB", "DEL", true, true},      {"Y", "", "", false, false},
      {"START", "", "", false, false},      {"BACK", "", "", false, false},
  };
  for (int player = 1; player <= 2; ++player) {
    for (const bool inventoryMode : {false, true}) {
      for (const Case& c : cases) {
        const std::string token = "PAD" + std::to_string(player) + "-" + c.button;
        const std::string key = player == 1 ? c.player1Key : c.player2Key;
        const std::string where = token + (inventoryMode ? " in the inventory" : " walking");

        Crossroads(player, inventoryMode);
        const nlohmann::json untouched = StateNow();
        RunLine(token);
        const nlohmann::json byPad = StateNow();

        Crossroads(player, inventoryMode);
        RunLine(key);
        const nlohmann::json byKey = StateNow();

        EXPECT_EQ(byPad, byKey) << where << " is not " << key;
        const bool changes = inventoryMode ? c.inventoryChanges : c.walkingChanges;
        EXPECT_EQ(byPad != untouched, changes) << where;
      }
    }
  }
}

TEST_F(PadPlay, BackHeldASecondEndsTheGameATapDoesNot) {
  EXPECT_TRUE(RunGamePass());
  RunLine("PAD1-BACK PAD2-BACK");
  std::vector<console::ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(console::ParseKeyScript("PAD2-BACK-HOLD", lines, error));
  backend().TypeLine(lines[0]);
  const double pressed = console::ClockSeconds();
  while (RunGamePass()) {
    ASSERT_LT(console::ClockSeconds(), pressed + 2) << "the hold never ended the game";
  }
  EXPECT_NEAR(console::ClockSeconds() - pressed, console::PadHoldSeconds, 0.003);
  EXPECT_EQ(world.players[1].lives, 6);
  EXPECT_EQ(world.players[2].lives, 6);
}

TEST_F(PadPlay, APadRumblesWhenItsPlayerLosesLives) {
  struct Case {
    const char* name;
    std::int16_t item;  // what waits in the room east of player 1
    int floor;
    std::int16_t armour;
    std::size_t rumbles;
  } cases[] = {
      {"a Moller takes a life", Moller, 2, 0, 1},
      {"drowning takes a life", Nothing, 1, 0, 1},
      {"armour takes the Moller's blow", Moller, 2, 1, 0},
      {"a mirror gives lives", MagischeSpiegel, 2, 0, 0},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    const std::size_t before = backend().rumbles().size();
    world.players[1].position = At(1, 1, c.floor);
    Room(At(1, 1, c.floor), OpenEast);
    ItemCell(At(2, 1, c.floor)) = c.item;
    play.status[1].armourCount = c.armour;
    Press("d");
    const std::vector<console::PadRumble>& rumbles = backend().rumbles();
    ASSERT_EQ(rumbles.size() - before, c.rumbles) << c.name;
    for (std::size_t r = before; r < rumbles.size(); ++r) {
      EXPECT_EQ(rumbles[r].player, 1) << c.name;
      EXPECT_GT(rumbles[r].seconds, 0) << c.name;
    }
  }
}

TEST(PadKeyTable, EachPlayersRolesAreTheKeysOfTheGame) {
  const console::GameKeys keys = KeyTableAsData();
  for (int player = 1; player <= 2; ++player) {
    for (int role = 0; role < console::KeyRoleCount; ++role) {
      const std::string& key = keys.players[player - 1][role];
      const KeyBinding binding = BindingOf(key);
      EXPECT_EQ(binding.player, player) << "role " << role;
    }
  }
  EXPECT_EQ(BindingOf(keys.wait).player, 0) << "the wait key moves nobody";
  EXPECT_EQ(keys.escape, "\x1b");
  EXPECT_EQ(keys.enter, "\r");
}
