// How well the computer plays: its pace, how long it takes to notice something new, and
// how much of the building it keeps in mind.
#pragma once

#include "console/run_settings.h"

struct Level {
  double keysPerSecond = 8;    // never more keys than this
  double keyGapSpread = 0;     // a key comes up to this share of a key's time later than it could
  double reactionSeconds = 0;  // from something new on the screen to the first key about it
  double forgetSeconds = 0;    // a room not seen for this long may slip its mind (0: never)
  bool setsTraps = false;      // sets traps in the other player's way
  bool wary = false;           // keeps out of the other player's column, hunts one held by a Valdeur
  bool cunning = false;        // goes after a Tip that has just left, drinks the elixir to get out
  bool chasesTips = false;     // follows a Tip that has just left its room
  bool aims = false;           // readies its weapon for a player one room away
  bool patrols = false;        // with nothing in view, goes to the rooms it saw longest ago
  bool atRandom = false;       // walks at random, looking at nothing
};

Level LevelOf(console::ComputerLevel level);
