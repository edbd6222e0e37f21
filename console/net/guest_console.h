// A guest's or watcher's program: instead of the game it shows the host's screen as it
// changes, plays the host's tones a fixed small latency behind the host's clock, and (a
// guest) sends its keys and pad input, which the host gives to player 2.
//
// Headless, the script drives it: a guest's key and wait lines go to the host, which runs
// each as its own; the line is done once the host says so, after the frame that followed,
// so a `shot` shows exactly the host's screen at that point. A watcher's script holds only
// waits (real seconds) and shots. The run ends with status 0 when the script ends, the
// window closes or the host ends the game; with status 1 when the guest cannot get in or
// the host sends what it cannot take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/gamepad.h"
#include "console/headless/key_script.h"
#include "console/headless/script_stream.h"
#include "console/net/net_message.h"

namespace console {

struct GuestSettings {
  std::string host;
  std::uint16_t port = 0;
  std::string code;  // in normal form; empty: a window guest asks for it on its screen
  net::Role role = net::Role::Guest;
  std::vector<ScriptLine> script;  // headless
  ScriptStream* stream = nullptr;  // headless: when set, the script's lines come from it instead
  std::string toneLogPath;         // headless: one line per tone, HOSTCLOCK FREQUENCY TICKS
};

// How long joining may take, proving the code included: over a poor link (a fifth of the
// packets lost, a long round trip) a try can take seconds, and the next goes on from there.
constexpr double JoinSeconds = 20;

// The lines a guest's or watcher's script may hold; false with the message naming the line.
bool CheckGuestLine(const ScriptLine& line, net::Role role, std::string& error);

int RunHeadlessGuest(const GuestSettings& settings);
// On the installed window backend; `keys` is the game's key table, for the pads.
int RunWindowGuest(const GuestSettings& settings, const GameKeys& keys);

}  // namespace console
