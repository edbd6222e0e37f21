/*
 * Checks which key acts for which player, and in which mode, by typing key names through Press,
 * which runs game passes until the buffer is empty or the game ends. The same key walks or moves
 * the inventory cursor depending on the inventoryMode of its player, so cases set or check that
 * flag as well as positions and slots. EmptyWorld before a case resets both the world and the play
 * state, so nothing carries over from the case before. Press also reports whether the game goes
 * on, which is how ESC is told from keys without an action.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "game/play_state.h"
#include "play_world.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "world/world.h"

namespace {

// Adds nothing to the shared fixture: the players start apart, at (1, 1, 3) and (17, 20, 3), in
// closed rooms.
class KeyDispatch : public PlayTest {};

// Open to all four sides and both stairwells.
void Crossroads(const Position& centre) {
  // Only this room's flags are set. That is enough to walk out of it, since a step looks at the
  // openings of the room being left.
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
    // Both start in the same open room, so a key that reached the wrong player would move that
    // player visibly.
    world.players[1].position = At(5, 5, 2);
    world.players[2].position = At(5, 5, 2);
    // The c and PGDN cases end on floor 1, which is a hazard without the suit.
    play.status[1].divingSuit = play.status[2].divingSuit = true;
    Press(c.keys);
    const int other = OtherPlayer(c.player);
    EXPECT_EQ(world.players[c.player].position, c.expected) << c.keys;
    EXPECT_EQ(world.players[other].position, At(5, 5, 2)) << c.keys << " moved the other player";
  }
}

TEST_F(KeyDispatch, InventoryKeysMoveTheCursorRoundTheGrid) {
  struct Case {
    std::string_view keys;
    int player;
    // The cursor starts at (1, 1) and wraps at the ends of the three by three grid: one step up
    // goes to row 3, and three steps down come back to row 1. The stair keys leave it alone.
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
    // Opens every way out of the player's own room, so that standing still is the work of the mode
    // and not of a wall.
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
    // Resets the play state too; otherwise an inventory opened by one case would still be open in
    // the next.
    EmptyWorld();
    Press(c.keys);
    EXPECT_EQ(play.status[c.player].inventoryMode, c.inventoryMode) << c.keys;
    EXPECT_FALSE(play.status[OtherPlayer(c.player)].inventoryMode) << c.keys;
  }
}

TEST_F(KeyDispatch, TheTakeKeyTakesOnlyInTheWalkingMode) {
  struct Case {
    std::string_view key;
    int player;
    std::int16_t item;  // one the player may take
  } cases[] = {{"s", 1, Zwaard}, {"S", 1, Zwaard}, {"ENTER", 2, Lasergeweer}};
  for (const Case& c : cases) {
    EmptyWorld();
    const Position room = world.players[c.player].position;
    ItemCell(room) = c.item;
    // With the inventory open, the first press only closes it and leaves the item lying; the
    // second, now in walking mode, takes it into slot 1. One press never does both.
    play.status[c.player].inventoryMode = true;
    Press(c.key);
    EXPECT_EQ(ItemCell(room), c.item) << c.key << " only left the inventory";
    Press(c.key);
    EXPECT_EQ(world.players[c.player].inventory[1], c.item) << c.key;
    EXPECT_EQ(ItemCell(room), Nothing) << c.key;
  }
}

TEST_F(KeyDispatch, TheUseKeyCatchesATipInTheRoom) {
  for (const auto& [key, player] : {std::pair{"TAB", 1}, std::pair{"DEL", 2}}) {
    EmptyWorld();
    // Puts one tip in the player's own room and another in a room where neither player is, so the
    // catch must come from the first. The gain is checked only as more than the starting 6 lives,
    // without fixing its size.
    world.tips[3] = world.players[player].position;
    world.tips[5] = At(9, 9, 1);
    Press(key);
    EXPECT_FALSE(TipInBuilding(world.tips[3])) << key;
    EXPECT_GT(world.players[player].lives, 6) << key;
    EXPECT_FALSE(play.status[player].inventoryMode) << key << ": a catch opens no inventory";
  }
}

TEST_F(KeyDispatch, KeysOfNobodyChangeNothing) {
  // Lower case is raised before the lookup, so "w" is W; the tilde shares the grave accent's
  // key but is not bound; ESC is the loop's own key and ends the game instead.
  for (std::string_view token : {"~", "1", "SPACE", "F1", "F10", "HOME", "END", "Q", "BACKSPACE", "z"}) {
    EmptyWorld();
    // The open room and the torch on its floor give a stray walk or take something to act on; in a
    // closed, empty room a wrongly bound key could pass unnoticed.
    Crossroads(At(5, 5, 2));
    world.players[1].position = world.players[2].position = At(5, 5, 2);
    ItemCell(At(5, 5, 2)) = Fakkel;
    // A full copy, so positions and inventories are compared with what they were just before the
    // key.
    const World before = world;
    EXPECT_TRUE(Press(token)) << token;
    EXPECT_EQ(world.players[1].position, before.players[1].position) << token;
    EXPECT_EQ(world.players[2].position, before.players[2].position) << token;
    EXPECT_EQ(ItemCell(At(5, 5, 2)), Fakkel) << token;
    for (int player = 1; player <= 2; ++player) {
      EXPECT_EQ(world.players[player].inventory, before.players[player].inventory) << token;
      EXPECT_EQ(world.players[player].lives, 6) << token;
      EXPECT_FALSE(play.status[player].inventoryMode) << token;
    }
  }
}

TEST_F(KeyDispatch, EscEndsTheGameAfterTheKeyIsHandled) {
  // The d key meets a closed wall, and neither F1 nor 5 ends the game, so Press still reports that
  // it goes on; only the pass that handles ESC makes it return false.
  EXPECT_TRUE(Press("d F1 5"));
  EXPECT_FALSE(Press("ESC"));
  EXPECT_EQ(world.players[1].lives, 6);
}
