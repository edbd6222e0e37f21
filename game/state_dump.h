// The game state as the JSON object of a headless `dump`.
#pragma once

#include <string>

std::string StateDumpJson();
