// Giving the World its starting state: players, Tips, Roamers, the building (built in or
// generated cell by cell from the options), the items and the item names.
#pragma once

#include <cstdint>

void SetUpWorld();
// Computes the CellFlags of one cell in place; the cells west, north and below are final.
void GenerateCell(int x, int y, int floor);
// The same, drawing the tries of a cell without any bit from the set-up's budget of tries
// (SetUpWorld hands one budget to all its cells, so the whole set-up stays short).
void GenerateCell(int x, int y, int floor, long long& setUpTriesLeft);

// How many tries a cell that has no bit yet gets before it is given up on and joined to its
// west or north neighbour by a passage, for this cell's place and the options' chances, with
// this much of the set-up's budget left.
long long TriesBeforeSealing(int x, int y, int floor, long long setUpTriesLeft);
// The set-up's whole budget of tries for cells that have no bit yet.
constexpr long long SetUpTryBudget = 50'000'000;
// An ItemId drawn from the item distribution (one Random draw).
std::int16_t PickRandomItem();
