// The computer at the keyboard: for each player it plays, it looks at the screen a few
// times a second and, at a person's pace, presses that player's keys from the game's key
// table. It is the console's key source; the game cannot tell its keys from anyone's.
#pragma once

#include "console/run_settings.h"

// The computer plays the players the settings name, at their levels, with dice seeded
// from `seed`, from now until StopComputerPlayers.
void StartComputerPlayers(const console::RunSettings& settings, double seed);
void StopComputerPlayers();
