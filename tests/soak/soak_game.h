// One whole run of the program on the headless console, from the title to the closing
// screen: the intro screens passed with ENTER, the settings typed on the options screen,
// then a game of random keys of both players at random moments, ESC after the last.
// After every key the program has handled, the world is checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soak/soak_settings.h"

struct SoakGameResult {
  std::vector<std::string> faults;  // empty when the run was sound
  long keys = 0;                    // game keys handled, ESC included
  long polls = 0;                   // key polls of the whole run
  double virtualSeconds = 0;        // from the first poll of the game to its last
  bool lost = false;                // a player's lives ran out before the ESC
};

// `seed` makes the run: the keys, their moments and the game's own random numbers.
SoakGameResult PlaySoakGame(const SoakSettings& settings, std::uint32_t seed, long keysPerGame);
