/*
 * Turns the level chosen in the run settings into the computer's pace, reaction time and habits;
 * whatever a case leaves out keeps its default in Level.
 */
#include "computer/levels.h"

Level LevelOf(console::ComputerLevel level) {
  switch (level) {
    case console::ComputerLevel::Easy:
      return {.keysPerSecond = 6, .keyGapSpread = 0.5, .reactionSeconds = 0.40, .forgetSeconds = 20};
    case console::ComputerLevel::Hard:
      return {.keysPerSecond = 10, .keyGapSpread = 0.1, .reactionSeconds = 0.15, .setsTraps = true,
              .wary = true, .cunning = true, .chasesTips = true, .aims = true,
              .patrols = true};
    case console::ComputerLevel::Random:
      return {.keysPerSecond = 8, .atRandom = true};
    // Easy, Hard and Random aside, any value plays this middle level.
    default:
      return {.keysPerSecond = 8, .keyGapSpread = 0.3, .reactionSeconds = 0.25, .wary = true, .cunning = true};
  }
}
