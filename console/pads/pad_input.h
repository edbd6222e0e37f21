// What a backend tells the console about the pads, and what the console makes of it.
// A backend reports presses, releases and the stick of the pad that plays a player; the
// console turns them into keys through the one table of console/gamepad.h, times the held
// Back button and the repeats of a held direction on its own clock, and pushes the keys
// into the keyboard buffer. Everything here is platform-free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

enum class PadButton { A, B, X, Y, Up, Down, Left, Right, LeftShoulder, RightShoulder, Start, Back };
constexpr int PadButtonCount = 12;

// The name of a button in key scripts ("A", "UP", "LB", "START" ...) and back.
std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonNamed(std::string_view name);

// An input of a pad, as the table maps it: a press (or, for a direction, a repeat), or the
// moment Back has been held for PadHoldSeconds.
struct PadInput {
  PadButton button = PadButton::A;
  bool repeat = false;    // a held direction typing again
  bool backHeld = false;  // Back held long enough; `button` is Back
};

// The one table: the key this input of player's pad types now, "" for none.
std::string PadKey(int player, const PadInput& input);

// The pad of `player` (1 or 2): a button went down or up.
void PadButtonChange(int player, PadButton button, bool down);
// The pad's left stick: x from -1 (west) to 1 (east), y from -1 (north) to 1 (south).
void PadStickMove(int player, double x, double y);
// The pad of `player` is gone: everything on it counts as released, typing nothing more.
void PadGone(int player);


}  // namespace console
