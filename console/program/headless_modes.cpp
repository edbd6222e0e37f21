// Headless runs: the script read, checked against the run's network role, and played.
#include "console/program/headless_modes.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "console/headless/stop_signals.h"
#include "console/program/installed_backend.h"
#include "console/program/network_modes.h"

namespace console {
namespace {

// The largest script read: far beyond any real one.
constexpr std::size_t MaxScriptBytes = 64u << 20;

// What a script may hold depends on who runs it: only a host serves, and a guest or a
// watcher sends only what the host can run. False with the message naming the line.
bool CheckLineFor(const NetArguments& net, const ScriptLine& line, std::string& error) {
  if (net.joins()) return CheckPeerLine(net, line, error);
  if (line.kind == ScriptLine::Kind::Serve && !net.host) {
    error = "script line " + std::to_string(line.lineNumber) + ": serve needs --host";
    return false;
  }
  return true;
}

// SNORVELS_POLL_BY_POLL=1 makes a headless run make every poll of its waits, for checking
// that leaping over the idle ones gives the same results.
bool EveryPollAskedFor() {
  const char* asked = std::getenv("SNORVELS_POLL_BY_POLL");
  return asked != nullptr && std::string_view(asked) == "1";
}

}  // namespace

bool LoadRunScript(const Arguments& arguments, ScriptStream& script, int& status) {
  std::string error;
  const ScriptCheck allowed = [&arguments](const ScriptLine& line, std::string& fault) {
    return CheckLineFor(arguments.net, line, fault);
  };
  if (!script.Open(arguments.script, MaxScriptBytes, allowed, error)) {
    std::cerr << "snorvels: " << error << "\n";
    status = 2;
    return false;
  }
  CatchStopSignals();
  return true;
}

int RunHeadless(const Arguments& arguments, ScriptStream& script, const ProgramParts& parts, LineSource* served) {
  HeadlessSettings settings;
  settings.stream = &script;
  settings.toneLogPath = arguments.toneLog;
  settings.dumpState = parts.dumpState;
  settings.served = served;
  settings.leapIdlePolls = !EveryPollAskedFor();
  HeadlessBackend backend(std::move(settings));
  return backend.Finish(RunOn(backend, parts, arguments.run));
}

}  // namespace console
