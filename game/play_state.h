// The game loop's own state: per player the inventory cursor, traps and armour, and the
// loop's timers and MeetingFlag. RunGame sets it up at the start of play; tests start afresh
// with `play = PlayState{}`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "present/game_screen.h"

struct PlayerStatus {
  bool inventoryMode = false;
  std::int16_t selectedColumn = 1;  // SelectedSlot, 1..3
  std::int16_t selectedRow = 1;     // 1..3
  bool trapped = false;             // held by a Valdeur
  std::int16_t bagState = 0;        // -1 a Bagagezuiger on the back, 1 just unpacked one, 0 neither
  bool ownTrapdoor = false;         // immune to the Valdeur this player just set
  std::int16_t armourCount = 0;     // hits still absorbed
  bool divingSuit = false;
};

struct PlayState {
  std::array<PlayerStatus, 3> status{};  // players 1 and 2
  std::int16_t meetingFlag = 0;          // -1 a meeting was drawn, 1 together at the last key
  double supplyTimer = 0;
  double roamerTimer = 0;
  double tipTimer = 0;
};

extern PlayState play;

// What the status line shows of this player's loop state.
StatusMarks StatusMarksOf(int player);
// RefreshStatusLine with both players' marks.
void RefreshStatusLineOfPlay();

// The screen the program shows now, as state dumps name it: title, story, keys, options,
// setup, game or closing. Only the program flow sets it.
extern std::string_view shownScreen;
