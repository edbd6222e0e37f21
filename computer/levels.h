// How well the computer plays: its pace, how long it takes to notice something new, and
// how much of the building it keeps in mind.
#pragma once

#include "console/run_settings.h"

struct Level {
  double keysPerSecond;    // never more keys than this
  double reactionSeconds;  // from something new on the screen to the first key about it
  double forgetSeconds;    // a room not seen for this long may slip its mind (0: never)
  bool setsTraps;          // sets traps in the other player's way
  bool wary;               // keeps out of the other player's column, hunts one held by a Valdeur
  bool cunning;            // goes after a Tip that has just left, drinks the elixir to get out
  bool patrols;            // with nothing in view, goes to the rooms it saw longest ago
  bool atRandom;           // walks at random, looking at nothing
};

Level LevelOf(console::ComputerLevel level);
