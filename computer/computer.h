// The program with the computer at the keyboard for the players the command line gives it.
#pragma once

#include "console/run_settings.h"

// RunSnorvels, with the computer playing the players the settings name.
void RunSnorvelsWithComputer(const console::RunSettings& settings);
