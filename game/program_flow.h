// The program's fixed sequence of screens, from the pictures to the closing screen.
#pragma once

#include <string_view>

#include "console/gamepad.h"
#include "console/run_settings.h"

// Seeds the random numbers as the command line asks, then shows every screen in turn.
void RunSnorvels(const console::RunSettings& settings);
// Names the screen for state dumps and tells the gamepads what they are for, then shows it.
void ShowScreen(std::string_view name, console::PadMode padMode, void (*screen)());
