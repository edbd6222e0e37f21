#include "console/web/web_pads.h"

#include <optional>

#include "console/pads/pad_input.h"

namespace console {
namespace {

// The buttons of the Gamepad API's standard layout, by index; the others (the stick
// clicks, the middle button) are not the game's.
std::optional<PadButton> ButtonOf(int index) {
  switch (index) {
    case 0: return PadButton::A;
    case 1: return PadButton::B;
    case 2: return PadButton::X;
    case 3: return PadButton::Y;
    case 4: return PadButton::LeftShoulder;
    case 5: return PadButton::RightShoulder;
    case 8: return PadButton::Back;
    case 9: return PadButton::Start;
    case 12: return PadButton::Up;
    case 13: return PadButton::Down;
    case 14: return PadButton::Left;
    case 15: return PadButton::Right;
    default: return std::nullopt;
  }
}

}  // namespace

void WebPads::Arrive(int pad) {
  if (sticks_.count(pad) != 0) return;  // told twice
  sticks_[pad] = {};
  seats_.Arrive(pad);
}

void WebPads::Leave(int pad) {
  if (sticks_.erase(pad) == 0) return;
  const int player = seats_.PlayerOf(pad);
  if (player != 0) PadGone(player);
  const int next = seats_.Leave(pad);
  // A waiting pad's stick is kept, so it counts from the moment the pad takes a seat.
  if (next >= 0 && sticks_.count(next) != 0) PadStickMove(player, sticks_[next].x, sticks_[next].y);
}

void WebPads::Button(int pad, int index, bool down) {
  const int player = seats_.PlayerOf(pad);
  const std::optional<PadButton> which = ButtonOf(index);
  if (player != 0 && which) PadButtonChange(player, *which, down);
}

void WebPads::Stick(int pad, double x, double y) {
  const auto found = sticks_.find(pad);
  if (found == sticks_.end()) return;
  found->second = {x, y};
  if (const int player = seats_.PlayerOf(pad); player != 0) PadStickMove(player, x, y);
}

void WebPads::Touch(int player, int index, bool down) {
  const std::optional<PadButton> which = ButtonOf(index);
  if ((player == 1 || player == 2) && which) PadButtonChange(player, *which, down);
}

bool WebPads::IsPlayerPress(int pad, int index) const {
  return seats_.PlayerOf(pad) != 0 && ButtonOf(index).has_value();
}

}  // namespace console
