// The settings the soak plays under: rows of answers typed on the options screen, chosen to
// reach the ends of what that screen accepts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "world/world.h"

// One change on the options screen: the option's number key and, for a number, the answer
// typed (a switch takes no answer).
struct OptionChange {
  char option;         // '1' .. '9'
  std::string answer;  // "" for the switches 4, 5 and 6
};

struct SoakSettings {
  std::string name;  // a test name: letters, digits and underscores
  std::vector<OptionChange> changes;
};

const std::vector<SoakSettings>& SoakSettingsTable();
// A row names itself in test output.
inline void PrintTo(const SoakSettings& settings, std::ostream* out) { *out << settings.name; }

// The options the changes must leave behind, starting from the screen's defaults.
GameOptions ExpectedOptions(const std::vector<OptionChange>& changes);

// The keys that type the changes, as PollKey returns them, ending with the ENTER that
// starts the game.
std::vector<std::string> OptionKeys(const std::vector<OptionChange>& changes);
