/*
 * Turns SDL's game controller events into the players' button presses and stick moves. Handle
 * sends each event on by its type; pads_ keeps the open handles and last stick positions by SDL's
 * instance id, and seats_ tells which player a pad plays, 0 for none. A pad that leaves may hand
 * its seat to a waiting one, whose kept stick position then counts at once.
 */
#include "console/sdl/sdl_pads.h"

#include <algorithm>
#include <optional>

#include "console/backend.h"
#include "console/pads/pad_input.h"

namespace console {
namespace {

constexpr double StickTravel = 32767;
constexpr Uint16 RumbleLow = 0x8000, RumbleHigh = 0x8000;

std::optional<PadButton> ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    default: return std::nullopt;  // the guide button, stick clicks, paddles: not the game's
  }
}

// A Sint16 reaches -32768, which divides to slightly below -1; the clamp makes it -1.
double StickValue(Sint16 value) { return std::clamp(value / StickTravel, -1.0, 1.0); }

}  // namespace

bool SdlPads::Open() {
  // Pads already plugged in arrive as device events, like those plugged in later.
  open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return open_;
}

// Handles are closed while the subsystem still runs. It is quit only if Open started it, so a
// second call does nothing.
void SdlPads::Close() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open_ = false;
}

void SdlPads::Arrive(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id) != 0) {  // told twice: keep the first handle
    // SDL counts the opens of a device, so this gives back only the second one.
    SDL_GameControllerClose(controller);
    return;
  }
  pads_[id].controller = controller;
  const int player = seats_.Arrive(id);
  // SDL numbers players from 0, the game from 1.
  if (player != 0) SDL_GameControllerSetPlayerIndex(controller, player - 1);
}

void SdlPads::Leave(SDL_JoystickID pad) {
  const auto found = pads_.find(pad);
  if (found == pads_.end()) return;
  // Read before the seat is given up: the number is needed for PadGone and again for the pad that
  // takes over.
  const int player = seats_.PlayerOf(pad);
  if (player != 0) PadGone(player);
  SDL_GameControllerClose(found->second.controller);
  pads_.erase(found);
  const int next = seats_.Leave(pad);
  if (next >= 0 && pads_.count(next) != 0) {
    const OpenPad& taking = pads_[next];
    SDL_GameControllerSetPlayerIndex(taking.controller, player - 1);
    PadStickMove(player, StickValue(taking.stickX), StickValue(taking.stickY));
  }
}

// Presses on a pad without a seat are dropped, not kept for later as its stick position is.
void SdlPads::Button(SDL_JoystickID pad, Uint8 button, bool down) {
  const int player = seats_.PlayerOf(pad);
  const std::optional<PadButton> which = ButtonOf(button);
  // While a network guest plays the pad's player, the pad here does nothing.
  if (player != 0 && which && !RemotePlays(player)) PadButtonChange(player, *which, down);
}

void SdlPads::Axis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
  const auto found = pads_.find(pad);
  if (found == pads_.end()) return;
  OpenPad& open = found->second;
  // SDL reports one axis per event but PadStickMove takes both, so the other comes from the value
  // kept last.
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    open.stickX = value;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    open.stickY = value;
  } else {
    return;
  }
  // A waiting pad's stick is kept, so it counts from the moment the pad takes a seat.
  if (const int player = seats_.PlayerOf(pad); player != 0 && !RemotePlays(player)) {
    PadStickMove(player, StickValue(open.stickX), StickValue(open.stickY));
  }
}

bool SdlPads::Handle(const SDL_Event& event) {
  switch (event.type) {
    // SDL names an arriving pad by device index but by instance id in the later events; Arrive
    // gets the id from the opened handle.
    case SDL_CONTROLLERDEVICEADDED: Arrive(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Leave(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION: Axis(event.caxis.which, event.caxis.axis, event.caxis.value); return true;
    default: return false;
  }
}

// Changes no state, so the wait at the program's end can ask this before it passes the event to
// Handle.
bool SdlPads::IsPlayerPress(const SDL_Event& event) const {
  return event.type == SDL_CONTROLLERBUTTONDOWN && seats_.PlayerOf(event.cbutton.which) != 0 &&
         ButtonOf(event.cbutton.button).has_value();
}

void SdlPads::Rumble(int player, double seconds) {
  const auto found = pads_.find(seats_.PadOf(player));
  if (found == pads_.end()) return;
  // A pad without a motor says so and nothing happens.
  SDL_GameControllerRumble(found->second.controller, RumbleLow, RumbleHigh, static_cast<Uint32>(seconds * 1000));
}

}  // namespace console
