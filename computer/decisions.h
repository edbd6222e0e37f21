// What the computer does next, from what the screen shows and what it remembers: the role
// of the key it presses (north, take, use ...), or nothing for now.
#pragma once

#include <cstdint>
#include <optional>

#include "computer/building_memory.h"
#include "computer/levels.h"
#include "computer/screen_reading.h"
#include "console/gamepad.h"

// The computer's own dice, apart from the game's random numbers, so that its choices do not
// change what the game draws, and a seeded run plays the same game again.
struct Dice {
  std::uint64_t state = 1;
  double Roll();  // 0 <= x < 1
};

struct Situation {
  int me = 0;
  Sight sight;              // the screen as it is now
  RoomSight other;          // the other player's room, as the computer has taken it in
  StatusSight otherStatus;  // ... and their status line
  bool otherCareless = false;  // the other player was seen walking into a room that harms
  Level level{};
  double now = 0;
};

std::optional<console::KeyRole> ChooseKey(const Situation& situation, const Memory& memory, Dice& dice);
