// The terminal (the console window on Windows) the program was started from, whatever its
// standard input and output are, for a question only a person can answer.
#pragma once

#include <cstdio>

namespace console {

struct Terminal {
  std::FILE* in = nullptr;   // null: there is no terminal
  std::FILE* out = nullptr;
};

Terminal OpenTerminal();
void CloseTerminal(const Terminal& terminal);

}  // namespace console
