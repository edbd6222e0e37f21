#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/key_script.h"
#include "game/player_actions.h"
#include "play_world.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

std::string Key(std::string_view token) {
  std::string key;
  EXPECT_TRUE(console::KeyFromToken(token, key)) << token;
  return key;
}

}  // namespace

TEST(KeyTable, EveryKeyBelongsToItsPlayerAndAction) {
  struct Case {
    std::string_view token;
    int player;
    PlayerAction action;
  } cases[] = {
      {"W", 1, PlayerAction::North},    {"X", 1, PlayerAction::South},
      {"A", 1, PlayerAction::West},     {"D", 1, PlayerAction::East},
      {"E", 1, PlayerAction::FloorUp},  {"C", 1, PlayerAction::FloorDown},
      {"S", 1, PlayerAction::Take},     {"`", 1, PlayerAction::Drop},
      {"TAB", 1, PlayerAction::Use},    {"UP", 2, PlayerAction::North},
      {"DOWN", 2, PlayerAction::South}, {"LEFT", 2, PlayerAction::West},
      {"RIGHT", 2, PlayerAction::East}, {"PGUP", 2, PlayerAction::FloorUp},
      {"PGDN", 2, PlayerAction::FloorDown}, {"ENTER", 2, PlayerAction::Take},
      {"INS", 2, PlayerAction::Drop},   {"DEL", 2, PlayerAction::Use},
  };
  for (const Case& c : cases) {
    const KeyBinding binding = BindingOf(Key(c.token));
    EXPECT_EQ(binding.player, c.player) << c.token;
    EXPECT_EQ(binding.action, c.action) << c.token;
  }
}

TEST(KeyTable, KeysOfNobody) {
  // Lower case is raised by the loop before the lookup; the tilde shares the grave accent's
  // key but is not bound; ESC is the loop's own.
  for (std::string_view token : {"ESC", "~", "w", "d", "1", "SPACE", "F1", "HOME", "END", "Q", "BACKSPACE"}) {
    EXPECT_EQ(BindingOf(Key(token)).player, 0) << token;
  }
}

TEST(KeyTable, MovementActionsWalkTheirWay) {
  struct Case {
    PlayerAction action;
    std::int16_t heading;
  } cases[] = {
      {PlayerAction::North, North}, {PlayerAction::South, South},     {PlayerAction::West, West},
      {PlayerAction::East, East},   {PlayerAction::FloorUp, Up},      {PlayerAction::FloorDown, Down},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectionOf(c.action), c.heading);
}

namespace {

class KeyDispatch : public PlayTest {};

// Open to all four sides and both stairwells.
void Crossroads(const Position& centre) {
  Room(centre, OpenNorth | OpenEast | OpenSouth | OpenWest | StairsUp | StairsDown);
}

}  // namespace

TEST_F(KeyDispatch, WalkingKeysMoveTheirPlayerOnly) {
  struct Case {
    std::string_view keys;
    int player;
    Position expected;
  } cases[] = {
      {"w", 1, At(5, 4, 2)},     {"x", 1, At(5, 6, 2)},    {"a", 1, At(4, 5, 2)},
      {"d", 1, At(6, 5, 2)},     {"e", 1, At(5, 5, 3)},    {"c", 1, At(5, 5, 1)},
      {"W", 1, At(5, 4, 2)},     {"D", 1, At(6, 5, 2)},
      {"UP", 2, At(5, 4, 2)},    {"DOWN", 2, At(5, 6, 2)}, {"LEFT", 2, At(4, 5, 2)},
      {"RIGHT", 2, At(6, 5, 2)}, {"PGUP", 2, At(5, 5, 3)}, {"PGDN", 2, At(5, 5, 1)},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    Crossroads(At(5, 5, 2));
    world.players[1].position = At(5, 5, 2);
    world.players[2].position = At(5, 5, 2);
    play.status[1].divingSuit = play.status[2].divingSuit = true;
    Press(c.keys);
    const int other = 3 - c.player;
    EXPECT_EQ(world.players[c.player].position, c.expected) << c.keys;
    EXPECT_EQ(world.players[other].position, At(5, 5, 2)) << c.keys << " moved the other player";
  }
}

TEST_F(KeyDispatch, InventoryKeysMoveTheCursorRoundTheGrid) {
  struct Case {
    std::string_view keys;
    int player;
    int column;
    int row;
  } cases[] = {
      {"w", 1, 1, 3},      {"w w", 1, 1, 2},       {"x", 1, 1, 2},   {"x x x", 1, 1, 1},
      {"a", 1, 3, 1},      {"d", 1, 2, 1},         {"d d d", 1, 1, 1}, {"e c", 1, 1, 1},
      {"UP", 2, 1, 3},     {"DOWN DOWN", 2, 1, 3}, {"LEFT", 2, 3, 1}, {"RIGHT RIGHT", 2, 3, 1},
      {"PGUP PGDN", 2, 1, 1},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    Crossroads(world.players[c.player].position);
    play.status[c.player].inventoryMode = true;
    Press(c.keys);
    EXPECT_EQ(play.status[c.player].selectedColumn, c.column) << c.keys;
    EXPECT_EQ(play.status[c.player].selectedRow, c.row) << c.keys;
    EXPECT_TRUE(play.status[c.player].inventoryMode) << c.keys;
    EXPECT_EQ(world.players[c.player].position, c.player == 1 ? At(1, 1, 3) : At(17, 20, 3))
        << c.keys << ": inventory keys do not walk";
  }
}

TEST_F(KeyDispatch, TakeDropAndUseKeysInBothModes) {
  // Walking: the drop key opens the inventory, the use key too when there is nothing to
  // catch or collect; inventory: the take key leaves it.
  struct Case {
    std::string_view keys;
    int player;
    bool inventoryMode;
  } cases[] = {
      {"`", 1, true},   {"TAB", 1, true},   {"` s", 1, false},      {"s", 1, false},
      {"INS", 2, true}, {"DEL", 2, true},   {"INS ENTER", 2, false}, {"ENTER", 2, false},
      {"~", 1, false},
  };
  for (const Case& c : cases) {
    EmptyWorld();
    Press(c.keys);
    EXPECT_EQ(play.status[c.player].inventoryMode, c.inventoryMode) << c.keys;
    EXPECT_FALSE(play.status[3 - c.player].inventoryMode) << c.keys;
  }
}

TEST_F(KeyDispatch, TheTakeKeyTakesOnlyInTheWalkingMode) {
  ItemCell(world.players[1].position) = 2;  // Zwaard
  play.status[1].inventoryMode = true;
  Press("s");
  EXPECT_EQ(ItemCell(world.players[1].position), 2) << "S only left the inventory";
  Press("s");
  EXPECT_EQ(world.players[1].inventory[1], 2);
}

TEST_F(KeyDispatch, EscEndsTheGameAfterTheKeyIsHandled) {
  EXPECT_TRUE(Press("d F1 5"));
  EXPECT_FALSE(Press("ESC"));
  EXPECT_EQ(world.players[1].lives, 6);
}
