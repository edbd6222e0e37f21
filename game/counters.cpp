/*
 * Applies signed changes to a player's lives or armour through one clamping helper; lives also
 * trigger the rumble.
 */
#include "game/counters.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "console/gamepad.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

void AddSaturated(std::int16_t& counter, int delta) {
  constexpr int Lowest = std::numeric_limits<std::int16_t>::min();
  constexpr int Highest = std::numeric_limits<std::int16_t>::max();
  // The sum is an int, so 32760 + 25 reaches 32785 before being clamped to 32767.
  counter = static_cast<std::int16_t>(std::clamp(counter + delta, Lowest, Highest));
}

}  // namespace

// Every change of lives comes through here, so a pad feels each loss.
void AddLives(int player, int delta) {
  std::int16_t& lives = world.players[player].lives;
  const std::int16_t before = lives;
  AddSaturated(lives, delta);
  // Compares stored values, so a hit of 0 does not rumble.
  if (lives < before) console::RumblePad(player);
}

void AddArmour(int player, int delta) { AddSaturated(play.status[player].armourCount, delta); }
