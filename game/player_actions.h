// What a player's key asks for, in either mode. The game loop maps keys to these through
// its key table; movement, items and encounters act on them.
#pragma once

#include <cstdint>
#include <string>

#include "console/gamepad.h"

enum class PlayerAction {
  North,      // W / Up
  South,      // X / Down
  West,       // A / Left
  East,       // D / Right
  FloorUp,    // E / PgUp
  FloorDown,  // C / PgDn
  Take,       // S / ENTER: take, or leave inventory mode
  Drop,       // ` / Ins: enter inventory mode, or drop the selected item
  Use,        // TAB / Del: catch or collect, else enter inventory mode; use the selected item
};

struct KeyBinding {
  int player;  // 1 or 2; 0 when the key belongs to nobody
  PlayerAction action;
};

// The binding of a key as PollKey returned it, after the loop upper-cased it.
KeyBinding BindingOf(const std::string& key);
// The key table as data for the console, which maps gamepads (and a remote player's keys)
// onto it: each player's key per action, ESC to end play, ENTER to start from the options,
// and SPACE for the waits, a key no screen after a wait acts on.
console::GameKeys KeyTableAsData();
// The heading a movement action walks in.
std::int16_t DirectionOf(PlayerAction action);
