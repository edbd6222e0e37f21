// The program's fixed sequence of screens, from the pictures to the closing screen.
#pragma once

#include <string_view>

void RunSnorvels();
// Names the screen for state dumps, then shows it.
void ShowScreen(std::string_view name, void (*screen)());
