// The program's entry: the command line chooses the backend (the window, a headless run,
// network play) and the program runs on it to its end.
#include "console/program/program.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/files/file_access.h"
#include "console/files/printable.h"
#include "console/headless/headless_backend.h"
#include "console/headless/key_script.h"
#include "console/headless/stop_signals.h"
#include "console/program/command_line.h"
#include "console/program/installed_backend.h"
#include "console/program/network_modes.h"

namespace console {
namespace {

// The largest script read: far beyond any real one, and small enough that a script of
// nothing but keys still parses in reasonable memory.
constexpr std::size_t MaxScriptBytes = 64u << 20;

// What a script may hold depends on who runs it: only a host serves, and a guest or a
// watcher sends only what the host can run. False with the message naming the line.
bool CheckScriptFor(const NetArguments& net, const std::vector<ScriptLine>& script, std::string& error) {
  if (net.joins()) return CheckPeerScript(net, script, error);
  for (const ScriptLine& line : script) {
    if (line.kind == ScriptLine::Kind::Serve && !net.host) {
      error = "script line " + std::to_string(line.lineNumber) + ": serve needs --host";
      return false;
    }
  }
  return true;
}

// SNORVELS_POLL_BY_POLL=1 makes a headless run make every poll of its waits, for checking
// that leaping over the idle ones gives the same results.
bool EveryPollAskedFor() {
  const char* asked = std::getenv("SNORVELS_POLL_BY_POLL");
  return asked != nullptr && std::string_view(asked) == "1";
}

// Reads and parses the script; false with the message to stop on.
bool LoadScript(const std::string& path, std::vector<ScriptLine>& script, std::string& error) {
  std::string text;
  FileFault fault;
  bool more = false;
  const bool read = path == "-" ? ReadDescriptorBytes(STDIN_FILENO, MaxScriptBytes, text, more, fault)
                                : ReadFileBytes(path, MaxScriptBytes, ReadableKind::AnyStream, text, more, fault);
  const std::string name = path == "-" ? std::string("from standard input") : QuotedPath(path);
  if (!read) {
    error = "the script " + name + " " + fault.reason;
  } else if (more) {
    error = "the script " + name + " is larger than " + std::to_string(MaxScriptBytes >> 20) + " MB";
  }
  return error.empty() && ParseKeyScript(text, script, error);
}

int RunOn(Backend& backend, const ProgramParts& parts, const RunSettings& settings) {
  const InstalledBackend installed(backend);
  try {
    parts.run(settings);
    backend.AtProgramEnd();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

int RunFromArguments(int argc, char** argv, const ProgramParts& parts) {
  Arguments arguments;
  if (const int status = ParseArguments(argc, argv, arguments); status >= 0) return status;
  if (const int status = CheckNetworkArguments(arguments.net); status >= 0) return status;

  try {
    std::vector<ScriptLine> script;
    if (arguments.headless) {
      std::string error;
      if (!LoadScript(arguments.script, script, error) || !CheckScriptFor(arguments.net, script, error)) {
        std::cerr << "snorvels: " << error << "\n";
        return 2;
      }
      CatchStopSignals();
    }
    std::unique_ptr<Backend> window;
    if (!arguments.headless) {
      window = parts.openWindow ? parts.openWindow(arguments.window) : nullptr;
      if (!window) {
        std::cerr << "snorvels: no display to open a window on. To run without one, use\n"
                     "  snorvels --headless --script FILE\n";
        return 1;
      }
    }
    if (arguments.net.joins()) return RunAsPeer(arguments, std::move(script), window.get(), parts.gameKeys);

    std::unique_ptr<Hosting> hosting;
    if (arguments.net.host) {
      int status = 0;
      hosting = StartHosting(arguments.net, window.get(), status);
      if (!hosting) return status;
    }
    if (window) return RunOn(*window, parts, arguments.run);

    HeadlessSettings settings;
    settings.script = std::move(script);
    settings.toneLogPath = arguments.toneLog;
    settings.dumpState = parts.dumpState;
    settings.served = hosting ? hosting->ServedLines() : nullptr;
    settings.leapIdlePolls = !EveryPollAskedFor();
    HeadlessBackend backend(std::move(settings));
    return backend.Finish(RunOn(backend, parts, arguments.run));
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramParts& parts) {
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
