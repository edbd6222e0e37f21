// Giving the World its starting state: players, Tips, Roamers, the building (built in or
// generated cell by cell from the options), the items and the item names.
#pragma once

#include <cstdint>

void SetUpWorld();
// Computes the CellFlags of one cell in place; the cells west, north and below are final.
void GenerateCell(int x, int y, int floor);
// An ItemId drawn from the item distribution (one Random draw).
std::int16_t PickRandomItem();
