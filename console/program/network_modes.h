// Network play as the command line asks for it: hosting, joining and watching. A build
// without network play links no_network_modes.cpp in place of network_modes.cpp, which
// refuses the network flags by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/gamepad.h"
#include "console/headless/headless_backend.h"
#include "console/headless/key_script.h"
#include "console/headless/script_stream.h"
#include "console/program/command_line.h"

namespace console {

// Network flags this build cannot serve, or a join code that cannot be one: -1 to go on,
// else the exit status, after the message.
int CheckNetworkArguments(const NetArguments& net);

// Whether a guest's or a watcher's script may hold the line; false with the message naming it.
bool CheckPeerLine(const NetArguments& net, const ScriptLine& line, std::string& error);

// A guest or a watcher: the host's screen instead of the game, in `window` or headless.
// `keys` is the game's key table, for the pads. Returns the exit status.
int RunAsPeer(const Arguments& arguments, ScriptStream* script, Backend* window, const GameKeys& keys);

// A host listens before the game starts, so a guest may join at any screen, and for as long
// as its Hosting lives.
class Hosting {
 public:
  virtual ~Hosting() = default;
  // The guest's lines, for a headless host's `serve`.
  virtual LineSource* ServedLines() = 0;
};
// nullptr, with `status` the exit status after the message, when it cannot listen.
std::unique_ptr<Hosting> StartHosting(const NetArguments& net, Backend* window, int& status);

}  // namespace console
