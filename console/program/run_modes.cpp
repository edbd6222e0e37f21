// The program's entry: the command line chooses the backend (the window, a headless run,
// network play) and the program runs on it to its end.
#include "console/program/program.h"

#include <iostream>
#include <new>

#include "console/console.h"
#include "console/program/command_line.h"
#include "console/program/headless_modes.h"
#include "console/program/installed_backend.h"
#include "console/program/network_modes.h"
#include "console/program/process_setup.h"

namespace console {
namespace {

int RunFromArguments(int argc, char** argv, const ProgramParts& parts) {
  Arguments arguments;
  if (const int status = ParseArguments(argc, argv, arguments); status >= 0) return status;
  if (const int status = CheckNetworkArguments(arguments.net); status >= 0) return status;

  try {
    ScriptStream script;
    if (int status = 0; arguments.headless && !LoadRunScript(arguments, script, status)) return status;
    std::unique_ptr<Backend> window;
    if (!arguments.headless) {
      window = parts.openWindow ? parts.openWindow(arguments.window) : nullptr;
      if (!window) {
        std::cerr << "snorvels: no display to open a window on. To run without one, use\n"
                     "  snorvels --headless --script FILE\n";
        return 1;
      }
    }
    if (arguments.net.joins()) return RunAsPeer(arguments, &script, window.get(), parts.gameKeys);

    std::unique_ptr<Hosting> hosting;
    if (arguments.net.host) {
      int status = 0;
      hosting = StartHosting(arguments.net, window.get(), status);
      if (!hosting) return status;
    }
    if (window) return RunOn(*window, parts, arguments.run);

    return RunHeadless(arguments, script, parts, hosting ? hosting->ServedLines() : nullptr);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramParts& parts) {
  PrepareProcess();
  try {
    return RunFromArguments(argc, argv, parts);
  } catch (const std::bad_alloc&) {
    // Whatever asked for it (a script of millions of lines, the system's own limit), the
    // run cannot go on; it ends as a fatal stop does, with a message rather than an abort.
    std::cerr << "snorvels: out of memory" << std::endl;
    return 1;
  }
}

}  // namespace console
