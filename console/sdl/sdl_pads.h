// The gamepads of the SDL window: every pad SDL's GameController layer knows (its built-in
// mapping database, and SDL_GAMECONTROLLERCONFIG for more), opened when it is plugged in
// and closed when it is pulled out, at any moment. A pad's buttons and left stick go to the
// console as the pad of its player; see console/pad_seats.h for who plays which pad.
#pragma once

#include <SDL.h>

#include <map>

#include "console/pads/pad_seats.h"

namespace console {

class SdlPads {
 public:
  explicit SdlPads(int firstPadPlayer) : seats_(firstPadPlayer) {}
  // Starts SDL's GameController layer; false when it cannot (the game goes on without pads).
  bool Open();
  // Closes every pad; before SDL_Quit.
  void Close();
  // Takes a controller event; false for any other event.
  bool Handle(const SDL_Event& event);
  // A pad is plugged in; SDL notices its presses only by looking.
  bool AnyOpen() const { return !pads_.empty(); }
  // Pads are looked for; SDL notices one plugged in only by looking.
  bool Watching() const { return open_; }
  // True for a button press on a pad that plays a player.
  bool IsPlayerPress(const SDL_Event& event) const;
  // A short rumble on the player's pad, when it has one that can rumble.
  void Rumble(int player, double seconds);

 private:
  struct OpenPad {
    SDL_GameController* controller = nullptr;
    Sint16 stickX = 0, stickY = 0;
  };
  void Arrive(int deviceIndex);
  void Leave(SDL_JoystickID pad);
  void Button(SDL_JoystickID pad, Uint8 button, bool down);
  void Axis(SDL_JoystickID pad, Uint8 axis, Sint16 value);

  bool open_ = false;
  PadSeats seats_;
  std::map<SDL_JoystickID, OpenPad> pads_;
};

}  // namespace console
