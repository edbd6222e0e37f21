#include "console/pads/pad_input.h"

#include <array>
#include <cmath>
#include <limits>

#include "console/backend.h"
#include "console/console_state.h"
#include "console/gamepad.h"

namespace console {
namespace {

// Clock readings on the headless grid are sums of milliseconds; a moment due at a whole
// number of them must not come a poll late by a rounding error.
constexpr double ClockSlack = 1e-9;
// On a diagonal the stick keeps its direction until the other axis is this much larger,
// so a thumb resting between two directions does not flicker between them.
constexpr double StickSwitchRatio = 1.5;

struct PadState {
  std::array<bool, PadButtonCount> down{};
  bool backTiming = false;  // Back is down and its hold has not typed yet
  double backSince = 0;
  std::optional<PadButton> stick;  // the stick's direction outside the dead zone
  std::optional<PadButton> held;   // the direction that repeats
  bool heldByStick = false;
  double nextRepeat = 0;
};

std::array<PadState, 2> pads;

constexpr std::string_view ButtonNames[PadButtonCount] = {"A",    "B",     "X",  "Y",  "UP",    "DOWN",
                                                          "LEFT", "RIGHT", "LB", "RB", "START", "BACK"};

void ReportToKeyboard();

double Now() { return detail::backend != nullptr ? detail::backend->Now() : 0; }
bool Due(double moment, double now) { return now + ClockSlack >= moment; }

bool IsDirection(PadButton button) {
  return button == PadButton::Up || button == PadButton::Down || button == PadButton::Left ||
         button == PadButton::Right;
}

void Type(int player, const PadInput& input) { PushKey(PadKey(player, input)); }

// Makes `direction` the one that repeats, from now on; a fresh press types it at once.
void Hold(int player, PadState& pad, std::optional<PadButton> direction, bool byStick, bool freshPress) {
  pad.held = direction;
  pad.heldByStick = direction.has_value() && byStick;
  pad.nextRepeat = Now() + PadRepeatDelay;
  if (direction && freshPress) Type(player, {*direction});
}

// When the repeating direction is let go, a direction still held takes over without typing
// again: another arm of the D-pad first, else the stick.
void HoldWhatIsLeft(int player, PadState& pad) {
  for (const PadButton direction : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right}) {
    if (pad.down[static_cast<int>(direction)]) return Hold(player, pad, direction, false, false);
  }
  Hold(player, pad, pad.stick, true, false);
}

std::optional<PadButton> StickDirection(std::optional<PadButton> current, double x, double y) {
  const double across = std::abs(x), along = std::abs(y);
  if (std::max(across, along) < PadStickDeadZone) return std::nullopt;
  if (current) {
    const bool horizontal = *current == PadButton::Left || *current == PadButton::Right;
    const double own = horizontal ? x : y, other = horizontal ? along : across;
    const bool towards = (*current == PadButton::Left || *current == PadButton::Up) ? own < 0 : own > 0;
    if (towards && std::abs(own) >= PadStickDeadZone && other < StickSwitchRatio * std::abs(own)) return current;
  }
  if (across > along) return x < 0 ? PadButton::Left : PadButton::Right;
  return y < 0 ? PadButton::Up : PadButton::Down;
}

PadState* PadOf(int player) { return player == 1 || player == 2 ? &pads[player - 1] : nullptr; }

}  // namespace

std::string_view PadButtonName(PadButton button) { return ButtonNames[static_cast<int>(button)]; }

std::optional<PadButton> PadButtonNamed(std::string_view name) {
  for (int b = 0; b < PadButtonCount; ++b) {
    if (ButtonNames[b] == name) return static_cast<PadButton>(b);
  }
  return std::nullopt;
}

void PadButtonChange(int player, PadButton button, bool down) {
  ReportToKeyboard();
  PadState* pad = PadOf(player);
  if (pad == nullptr || pad->down[static_cast<int>(button)] == down) return;
  pad->down[static_cast<int>(button)] = down;
  if (button == PadButton::Back) {
    pad->backTiming = down;
    pad->backSince = Now();
  }
  if (down) {
    if (IsDirection(button)) {
      Hold(player, *pad, button, false, true);
    } else {
      Type(player, {button});
    }
  } else if (pad->held == button && !pad->heldByStick) {
    HoldWhatIsLeft(player, *pad);
  }
}

void PadStickMove(int player, double x, double y) {
  ReportToKeyboard();
  PadState* pad = PadOf(player);
  if (pad == nullptr) return;
  const std::optional<PadButton> direction = StickDirection(pad->stick, x, y);
  if (direction == pad->stick) return;
  pad->stick = direction;
  if (direction) {
    Hold(player, *pad, direction, true, true);
  } else if (pad->heldByStick) {
    HoldWhatIsLeft(player, *pad);
  }
}

void PadGone(int player) {
  if (PadState* pad = PadOf(player)) *pad = PadState{};
}

namespace {

// Types what the held buttons and sticks are due to type by `now` on the console's clock.
void TypeDueKeys(double now) {
  for (int player = 1; player <= 2; ++player) {
    PadState& pad = pads[player - 1];
    if (pad.backTiming && Due(pad.backSince + PadHoldSeconds, now)) {
      pad.backTiming = false;  // one escape per hold
      Type(player, {PadButton::Back, false, true});
    }
    if (pad.held && Due(pad.nextRepeat, now)) {
      Type(player, {*pad.held, true});
      // A steady rate while polls come in time; a late poll types once, not a burst.
      pad.nextRepeat += PadRepeatInterval;
      if (Due(pad.nextRepeat, now)) pad.nextRepeat = now + PadRepeatInterval;
    }
  }
}

// The first clock reading at which TypeDueKeys may have something to do; infinity when
// nothing is held.
double NextPadMoment() {
  double next = std::numeric_limits<double>::infinity();
  for (const PadState& pad : pads) {
    if (pad.backTiming) next = std::min(next, pad.backSince + PadHoldSeconds);
    if (pad.held) next = std::min(next, pad.nextRepeat);
  }
  // Due counts a moment as come a little early; so does this, a little earlier still, so a
  // waiter wakes at the poll it is due or one before, never one late.
  return next - 2 * ClockSlack;
}

// A Back held now types nothing when its time is full; it must be pressed afresh.
void ForgetPadHolds() {
  for (PadState& pad : pads) pad.backTiming = false;
}

void ForgetPads() { pads = {}; }

constexpr detail::HeldKeys PadHeldKeys{NextPadMoment, TypeDueKeys, ForgetPadHolds, ForgetPads};

// The keyboard asks the pads for their held keys from the first report of a pad on.
void ReportToKeyboard() { detail::heldKeys = &PadHeldKeys; }

}  // namespace

}  // namespace console
