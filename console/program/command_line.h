// The command line of snorvels, read into what the run modes need (console/program/program.h
// lists the flags). Reading it needs no network play: a build without it still reads the
// network flags, to refuse them by name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/run_settings.h"

namespace console {

struct NetArguments {
  bool host = false;                  // --host
  std::optional<std::uint16_t> port;  // --host PORT, or the PORT of --join/--watch HOST:PORT
  std::string peerHost;               // the HOST of --join or --watch
  bool watch = false;                 // --watch rather than --join
  std::string code;                   // --code, as typed
  bool askRouter = true;              // not --no-router
  bool joins() const { return !peerHost.empty(); }
  bool wanted() const { return host || joins(); }
  // The flag that asks for network play, for messages.
  const char* flag() const { return host ? "--host" : watch ? "--watch" : "--join"; }
};

struct Arguments {
  NetArguments net;
  bool headless = false;
  std::string script;
  std::string toneLog;
  WindowSettings window;
  RunSettings run;
};

// Reads the flags into `arguments`. Returns the exit status to stop with (0 after --help or
// --version, 2 after the message for a bad argument), or -1 to go on.
int ParseArguments(int argc, char** argv, Arguments& arguments);

}  // namespace console
