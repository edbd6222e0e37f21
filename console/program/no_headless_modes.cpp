// A build without headless runs: --headless is refused by name, so nothing below it is
// ever asked for.
#include <iostream>

#include "console/program/headless_modes.h"

namespace console {

bool LoadRunScript(const Arguments&, ScriptStream&, int& status) {
  std::cerr << "snorvels: --headless: this snorvels was built without headless runs\n";
  status = 2;
  return false;
}

int RunHeadless(const Arguments& arguments, ScriptStream& script, const ProgramParts&, LineSource*) {
  int status = 0;
  LoadRunScript(arguments, script, status);
  return status;
}

}  // namespace console
