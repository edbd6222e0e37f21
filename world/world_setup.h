// Giving the World its starting state: players, Tips, Roamers, the building (built in or
// generated cell by cell from the options), the items and the item names.
#pragma once

#include <cstdint>

// A building at tiny chances takes its cells many tries; the set-up tells how far it is, once
// for each SetUpTriesPerSecond tries it has drawn (about a second of them), and `seconds`
// counts those calls from 1.
using SetUpProgress = void (*)(int seconds);

// The set-up with the whole budget of tries, telling nobody how far it is.
void SetUpWorld();
// The same with `tryBudget` tries for the cells that have no bit yet; `progress` may be null.
void SetUpWorld(long long tryBudget, SetUpProgress progress);

// A set-up's budget of tries, how many it has drawn, and whom it tells of them.
struct SetUpTries {
  long long budget = 0;
  long long drawn = 0;
  SetUpProgress progress = nullptr;
  long long Left() const { return drawn < budget ? budget - drawn : 0; }
};
// Computes the CellFlags of one cell in place; the cells west, north and below are final.
void GenerateCell(int x, int y, int floor);
// The same, drawing the tries of a cell without any bit from the set-up's budget of tries
// (SetUpWorld hands one budget to all its cells, so the whole set-up stays short).
void GenerateCell(int x, int y, int floor, SetUpTries& setUpTries);

// How many tries a cell that has no bit yet gets before it is given up on and joined to its
// west or north neighbour by a passage, for this cell's place and the options' chances, with
// this much of the set-up's budget left.
long long TriesBeforeSealing(int x, int y, int floor, long long setUpTriesLeft);
// How many tries the try loop draws in a second (three draws each), measured on the machine
// the budget was set on: the building benchmark's "tiny_chances" over its tries.
constexpr long long SetUpTriesPerSecond = 125'000'000;
// The set-up's whole budget of tries for cells that have no bit yet: about ten seconds of
// them. Within it a cell gets every try it needs to win a bit by its own draws (missing once
// in e^30), so the building is the one the bare procedure gives wherever that procedure ends
// within those seconds; only beyond them does a cell that won nothing get joined by rule. A
// count, not a clock: the same seed and options give the same building on every machine.
constexpr long long SetUpTryBudget = 10 * SetUpTriesPerSecond;
// An ItemId drawn from the item distribution (one Random draw).
std::int16_t PickRandomItem();
