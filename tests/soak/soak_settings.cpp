/*
 * Turns a row of option changes into two matching things: the keys that type it and the
 * GameOptions it should leave behind. The soak's backend pushes the keys one by one on the options
 * screen, then compares the expected options with world.options at the first idle poll of the
 * game. The two functions must therefore agree on which options take an answer and which are
 * switches.
 */
#include "soak/soak_settings.h"

#include <cstdlib>

#include "console/key_codes.h"

namespace {

const std::string Enter{console::KeyEnter};

// Every chance at 0 and at 100 %, both step times at 0 and 99 seconds, both switches of
// each kind, and answers with decimals.
const std::vector<SoakSettings> Table = {
    {"defaults", {}},
    {"nothing_open_movers_every_pass",
     {{'1', "0"}, {'2', "0"}, {'3', "0"}, {'7', "0"}, {'8', "0"}, {'9', "0"}}},
    {"everything_open_and_dark_slowest_movers",
     {{'1', "100"}, {'2', "99"}, {'3', "99"}, {'7', "100"}, {'8', "100"}, {'9', "100"}}},
    {"built_in_building_and_items", {{'4', ""}, {'5', ""}, {'2', "0"}, {'3', "0"}}},
    {"built_in_building_random_items", {{'5', ""}, {'1', "100"}, {'2', "0.25"}}},
    {"no_dead_end_avoidance_all_stairs", {{'6', ""}, {'4', ""}, {'8', "100"}, {'9', "0"}, {'3', "0"}}},
    {"no_dead_end_avoidance_nothing_open_all_dark",
     {{'6', ""}, {'7', "0"}, {'8', "0"}, {'9', "100"}, {'1', "0"}, {'2', "0"}}},
    {"fractional_answers",
     {{'1', "12.5"}, {'2', "0.75"}, {'3', "98.75"}, {'7', "99.5"}, {'8', "0.5"}, {'9', "33.3"}}},
};

float Answer(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }
// Chances are typed in percent and kept as fractions: "12.5" becomes 0.125. The step times go
// through Answer unscaled.
float Chance(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr) / 100); }

}  // namespace

const std::vector<SoakSettings>& SoakSettingsTable() { return Table; }

GameOptions ExpectedOptions(const std::vector<OptionChange>& changes) {
  GameOptions o = DefaultOptions;
  for (const OptionChange& change : changes) {
    switch (change.option) {
      case '1': o.turnChance = Chance(change.answer); break;
      case '2': o.roamerStepSeconds = Answer(change.answer); break;
      case '3': o.tipStepSeconds = Answer(change.answer); break;
      // A switch flips the value it finds, so the result depends on DefaultOptions, and a row
      // naming the switch twice would end where it began.
      case '4': o.randomItems = !o.randomItems; break;
      case '5': o.generateMaze = !o.generateMaze; break;
      case '6': o.avoidDeadEnds = !o.avoidDeadEnds; break;
      case '7': o.passageChance = Chance(change.answer); break;
      case '8': o.stairChance = Chance(change.answer); break;
      case '9': o.darkChance = Chance(change.answer); break;
      default: break;
    }
  }
  return o;
}

std::vector<std::string> OptionKeys(const std::vector<OptionChange>& changes) {
  std::vector<std::string> keys;
  for (const OptionChange& change : changes) {
    keys.push_back(std::string(1, change.option));
    // A switch acts on its number key alone. {'1', "12.5"} gives the keys 1, 1, 2, ., 5, ENTER,
    // while {'4', ""} gives just 4.
    if (change.option == '4' || change.option == '5' || change.option == '6') continue;
    for (const char c : change.answer) keys.push_back(std::string(1, c));
    keys.push_back(Enter);
  }
  keys.push_back(Enter);
  return keys;
}
