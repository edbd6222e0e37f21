// Headless runs: the script read, checked against the run's network role, and played.
#include "console/program/headless_modes.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "console/files/file_access.h"
#include "console/files/printable.h"
#include "console/headless/stop_signals.h"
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

}  // namespace

bool LoadRunScript(const Arguments& arguments, std::vector<ScriptLine>& script, int& status) {
  std::string error;
  if (!LoadScript(arguments.script, script, error) || !CheckScriptFor(arguments.net, script, error)) {
    std::cerr << "snorvels: " << error << "\n";
    status = 2;
    return false;
  }
  CatchStopSignals();
  return true;
}

int RunHeadless(const Arguments& arguments, std::vector<ScriptLine> script, const ProgramParts& parts,
                LineSource* served) {
  HeadlessSettings settings;
  settings.script = std::move(script);
  settings.toneLogPath = arguments.toneLog;
  settings.dumpState = parts.dumpState;
  settings.served = served;
  settings.leapIdlePolls = !EveryPollAskedFor();
  HeadlessBackend backend(std::move(settings));
  return backend.Finish(RunOn(backend, parts, arguments.run));
}

}  // namespace console
