/*
 * Checks that the 16-bit counts of lives and armour stop at the ends of their range instead of
 * wrapping, first through AddLives and AddArmour and then through play.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/counters.h"
#include "game/encounters.h"
#include "game/movement.h"
#include "play_world.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

constexpr int Highest = std::numeric_limits<std::int16_t>::max();
constexpr int Lowest = std::numeric_limits<std::int16_t>::min();

class Counters : public PlayTest {};

}  // namespace

TEST_F(Counters, LivesAndArmourStopAtTheEndsOfTheirRange) {
  struct Case {
    int start;
    int delta;
    int expected;
  } cases[] = {
      {6, 10, 16},           {6, -7, -1},
      {Highest - 5, 10, Highest}, {Highest, 1, Highest},
      {Lowest + 2, -5, Lowest},   {Highest, -1, Highest - 1},
  };
  // Highest is 32767, so 32762 + 10 must stay at 32767 where a plain 16-bit sum would turn
  // negative; at the other end -32766 - 5 stops at -32768.
  for (const Case& c : cases) {
    world.players[2].lives = static_cast<std::int16_t>(c.start);
    AddLives(2, c.delta);
    EXPECT_EQ(world.players[2].lives, c.expected) << c.start << " + " << c.delta;
    play.status[1].armourCount = static_cast<std::int16_t>(c.start);
    AddArmour(1, c.delta);
    EXPECT_EQ(play.status[1].armourCount, c.expected) << c.start << " + " << c.delta;
  }
}

TEST_F(Counters, AMirrorAndATipNeverTurnAHugeNumberOfLivesNegative) {
  Room(At(5, 5, 2), OpenEast);
  world.players[1].position = At(5, 5, 2);
  // At 32764 the mirror's ten lives do not fit, so the count stops at the top, and the tip caught
  // in the same room afterwards must leave it there.
  world.players[1].lives = Highest - 3;
  ItemCell(At(6, 5, 2)) = MagischeSpiegel;
  MovePlayer(1, East);
  EXPECT_EQ(world.players[1].lives, Highest);
  world.tips[1] = At(6, 5, 2);
  world.tips[2] = At(1, 1, 1);
  CatchOrCollect(1);
  EXPECT_EQ(world.players[1].lives, Highest);
}
