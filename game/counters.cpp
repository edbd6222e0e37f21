#include "game/counters.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/play_state.h"
#include "world/world.h"

namespace {

void AddSaturated(std::int16_t& counter, int delta) {
  constexpr int Lowest = std::numeric_limits<std::int16_t>::min();
  constexpr int Highest = std::numeric_limits<std::int16_t>::max();
  counter = static_cast<std::int16_t>(std::clamp(counter + delta, Lowest, Highest));
}

}  // namespace

void AddLives(int player, int delta) { AddSaturated(world.players[player].lives, delta); }

void AddArmour(int player, int delta) { AddSaturated(play.status[player].armourCount, delta); }
