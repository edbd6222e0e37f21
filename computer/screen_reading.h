// What the game screen shows, read back from its pixels at the places present/ draws to:
// each half's room (coordinates, the two picture slots, the walls and the StairSign), the
// status line of both halves, and the reader's own inventory. The computer knows nothing
// of the game but this, the item catalogue and what it remembers.
#pragma once

#include <array>

#include "world/world.h"

constexpr int Unread = -1;  // a place that shows nothing the reader knows (a bat's flash)

// A room as one half of the screen draws it.
struct RoomSight {
  bool read = false;   // the coordinates were readable
  Position room;
  std::int16_t passages = 0;  // the Open bits of the walls drawn open
  std::int16_t stairs = 0;    // StairsUp / StairsDown as the StairSign shows them
  bool greyWalls = false;     // the anti-wall elixir is working: the sign shows every way
  int item = Unread;          // ItemId in the ItemSlot
  int fixture = Unread;       // ItemId in the FixtureSlot (TipShown, RooftroubleShown ...)
  bool dark = false;          // "Hier kun je niets zien!"
  bool meeting = false;       // the other player is shown in this room
};

// A half's status line and counters.
struct StatusSight {
  int lives = 0;
  int armour = 0;
  bool trapped = false;  // V
  bool bagLetter = false;  // B
  bool elixir = false;   // M
  bool divingSuit = false;  // D
  bool torchLit = false;    // F
  bool bagMessage = false;  // "bagagezuiger op je rug !" on the message line
};

struct Sight {
  std::array<RoomSight, 3> rooms;      // [player]
  std::array<StatusSight, 3> status;   // [player]
  std::array<int, InventorySlots + 1> inventory{};  // the reader's own, ItemId per slot
  int frameSlot = 0;                   // the reader's selection frame, 0 when none is drawn
};

// Learns the pictures of the picture files as loaded now, to know them again on the screen.
void LearnPictures();
// Reads the screen as `player` sees it: both rooms and status lines, and the player's own
// inventory, by the pictures LearnPictures learnt.
Sight ReadScreen(int player);
