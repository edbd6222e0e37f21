// The page's run of the program: the address's query as its command line.
#pragma once

#include <string_view>

#include "console/program/program.h"

namespace console {

// Runs the program as RunProgram does with the arguments the query stands for; returns
// its exit status.
int RunPage(std::string_view query, const ProgramParts& parts);

}  // namespace console
