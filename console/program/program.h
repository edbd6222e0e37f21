// Starting the program on a backend chosen by its command line:
//   snorvels [--headless --script FILE|-] [--seed N] [--tone-log FILE]
//            [--scale N] [--fullscreen] [--mute] [--first-pad N] [-h|--help] [--version]
//            [--host [PORT] [--code CODE] | --join HOST[:PORT] --code CODE | --watch ...]
//            [--computer N[:LEVEL]]...
// Exit status: 0 when the program ends as the game ends it or the script runs out, 1 on a
// fatal stop, 2 on bad arguments or a script that cannot be read or parsed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/backend.h"
#include "console/gamepad.h"
#include "console/run_settings.h"

namespace console {

struct ProgramParts {
  // Opens the window; nullptr when there is no display.
  std::function<std::unique_ptr<Backend>(const WindowSettings&)> openWindow;
  std::function<void(const RunSettings&)> run;  // the program itself
  std::function<std::string()> dumpState;   // the game state as JSON
  GameKeys gameKeys;  // the game's key table, for a network guest's pads
};

int RunProgram(int argc, char** argv, const ProgramParts& parts);

}  // namespace console
