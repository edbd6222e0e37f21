// A player's view of the room they stand in: coordinates, the two picture slots with their
// name lines, the walls of the RoomBox and the StairSign.
#pragma once

#include <cstdint>

// Redraws player 1's or 2's view from the World. Sets meetingFlag to -1 when it found both
// players in one room and drew the meeting on both halves; otherwise leaves it alone.
void DrawPlayerView(int player, std::int16_t& meetingFlag);
