// The program's own building, as set-up takes it: Roamer start rooms, the stored maze, the
// stored item layout and the item names. The values are the tables of built_in_tables.h.
#pragma once

#include <cstdint>

#include "world/world.h"

// Where Roamer slot 1..40 starts.
Position BuiltInRoamerStart(int slot);
// The stored CellFlags of a room.
std::int16_t BuiltInMazeCell(const Position& room);
// The stored ItemId of a room.
std::int16_t BuiltInItem(const Position& room);
// Line 0 or 1 of the catalogue entry of an ItemId, blank-padded.
CatalogueLine BuiltInItemText(int itemId, int line);
