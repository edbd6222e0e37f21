// The gamepads of the page: what the browser's Gamepad API reports, pad by pad (its index
// in navigator.getGamepads()), turned into the presses, releases and sticks the console
// maps through its one pad table. Buttons are read in the API's standard layout; see
// console/pad_seats.h for who plays which pad.
#pragma once

#include <map>

#include "console/pads/pad_seats.h"

namespace console {

class WebPads {
 public:
  explicit WebPads(int firstPadPlayer) : seats_(firstPadPlayer) {}
  // A pad came or went (also what is held on it goes).
  void Arrive(int pad);
  void Leave(int pad);
  // A button of the standard layout (its index in Gamepad.buttons) went down or up.
  void Button(int pad, int index, bool down);
  // The left stick (axes 0 and 1): x from -1 (west) to 1 (east), y from -1 (north) to 1 (south).
  void Stick(int pad, double x, double y);
  // A touch control of the page, which acts as a pad of `player` (1 or 2) whatever pads are
  // here: a button of the standard layout went down or up.
  void Touch(int player, int index, bool down);
  // Whether this button of a pad that plays a player is one of the game's.
  bool IsPlayerPress(int pad, int index) const;
  // The pad that plays the player, -1 for none.
  int PadOf(int player) const { return seats_.PadOf(player); }

 private:
  struct StickPlace {
    double x = 0, y = 0;
  };
  PadSeats seats_;
  std::map<int, StickPlace> sticks_;  // every pad that is here, seated or waiting
};

}  // namespace console
