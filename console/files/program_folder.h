// Where the running program's binary lies, so that data installed beside it (or below the
// install prefix it sits in) is found wherever the user starts it from.
#pragma once

#include <string>

namespace console {

// The absolute folder that holds the running binary; empty when the system does not tell.
std::string ProgramFolder();

}  // namespace console
