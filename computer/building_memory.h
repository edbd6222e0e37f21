// What the computer remembers of the building: the rooms it saw drawn (on either half of
// the screen), what lay in them when it last saw them, and where it last saw Tips.
#pragma once

#include <array>

#include "computer/screen_reading.h"
#include "world/world.h"

struct RoomMemory {
  bool seen = false;         // its walls were drawn for what they are
  bool stairsKnown = false;  // its StairSign was drawn for what it is
  std::int16_t exits = 0;    // Open bits, and the stairwell bits once stairsKnown
  bool dark = false;
  int item = Unread;         // what lay in it when it was last seen lit
  double seenAt = 0;
};

struct TipSighting {
  Position room;
  double seenAt = -1;  // below 0: none
};

struct Memory {
  RoomMemory rooms[Floors + 1][Rows + 1][Columns + 1];
  std::array<TipSighting, TipCount> tips{};
};

inline RoomMemory& Remembered(Memory& memory, const Position& p) { return memory.rooms[p.floor][p.y][p.x]; }
inline const RoomMemory& Remembered(const Memory& memory, const Position& p) {
  return memory.rooms[p.floor][p.y][p.x];
}

// Takes in a room as a half of the screen draws it (`held`: the status line shows its player
// held by a Valdeur). True when it shows something the memory did not hold.
bool Remember(Memory& memory, const RoomSight& room, bool held, double now);
// A room goes out of mind, as if never seen.
void Forget(Memory& memory, const Position& room);
