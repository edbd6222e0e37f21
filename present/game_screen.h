// The split game screen: frame, headers, portraits, figures, room boxes, empty inventories,
// and the status line rewritten after every key.
#pragma once

#include <cstdint>

void DrawGameScreen();

// What the status line shows of a player beyond the World's lives, torch and elixir: the
// game loop keeps these, so it hands them in.
struct StatusMarks {
  std::int16_t armourCount = 0;
  bool trapped = false;     // V
  bool bagged = false;      // B: a Bagagezuiger on the back or just unpacked
  bool divingSuit = false;  // D
};
// Lives, armour counters and the status letters V B M D F of both halves.
void RefreshStatusLine(const StatusMarks& player1, const StatusMarks& player2);
