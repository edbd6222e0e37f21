/*
 * Opens the controlling terminal once for both directions, so closing one stream closes both.
 */
#include "console/net/terminal.h"

namespace console {

Terminal OpenTerminal() {
  std::FILE* terminal = std::fopen("/dev/tty", "r+");
  return Terminal{terminal, terminal};
}

void CloseTerminal(const Terminal& terminal) {
  if (terminal.in != nullptr) std::fclose(terminal.in);
}

}  // namespace console
