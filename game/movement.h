// Walking: passages, stairwells, the anti-wall elixir, and what a room does to a player on
// arrival (drowning, Moller, bat, booby trap, magic mirror).
#pragma once

#include <cstdint>

// One step of the player in a direction (West ... Up) when the rule of passage allows it.
void MovePlayer(int player, std::int16_t direction);
// What happens on arriving in a room; run after every successful step.
void AfterMove(int player);
