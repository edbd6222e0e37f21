#include <windows.h>

#include "console/net/terminal.h"

namespace console {

// A windowed program started from a console window is attached to it at the start (see the
// program's process set-up); one started from Explorer has none.
Terminal OpenTerminal() {
  if (GetConsoleWindow() == nullptr) return {};
  std::FILE* in = std::fopen("CONIN$", "r");
  std::FILE* out = std::fopen("CONOUT$", "w");
  if (in == nullptr || out == nullptr) {
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
    return {};
  }
  return Terminal{in, out};
}

void CloseTerminal(const Terminal& terminal) {
  if (terminal.in == nullptr) return;
  std::fclose(terminal.in);
  std::fclose(terminal.out);
}

}  // namespace console
