// The program's fixed sequence of screens, from the pictures to the closing screen.
#pragma once

#include <string_view>

#include "console/program.h"

// Seeds the random numbers as the command line asks, then shows every screen in turn.
void RunSnorvels(const console::RunSettings& settings);
// Names the screen for state dumps, then shows it.
void ShowScreen(std::string_view name, void (*screen)());
