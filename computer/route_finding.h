// The ways through the building as far as the computer has seen it: the cheapest route from
// where it stands to every room it knows, and to the unseen rooms one step beyond them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "computer/building_memory.h"

constexpr int NoRoute = 1 << 28;

// What a step into a room costs beyond the step itself.
struct StepCosts {
  int floorOne = 0;          // a step that ends on floor 1 (a life without a diving suit)
  int hazard = 0;            // a room remembered holding something that harms
  Position avoidColumn;      // the other player's column and row (x and y; floor 0 for none)
  int column = 0;            // a step into that column, on any floor
};

struct Routes {
  int cost[Floors + 1][Rows + 1][Columns + 1];
  std::int16_t firstStep[Floors + 1][Rows + 1][Columns + 1];  // the heading to leave by
  std::vector<Position> unseen;  // unseen rooms next to seen ones, reachable
};

inline int RouteCost(const Routes& routes, const Position& p) { return routes.cost[p.floor][p.y][p.x]; }
inline std::int16_t FirstStep(const Routes& routes, const Position& p) { return routes.firstStep[p.floor][p.y][p.x]; }

// The passages of a remembered room that may be walked (a stairwell only once its sign was
// read, never past the building's edge).
bool KnownWay(const RoomMemory& room, const Position& at, std::int16_t heading);
void FindRoutes(const Memory& memory, const Position& from, const StepCosts& costs, Routes& routes);
