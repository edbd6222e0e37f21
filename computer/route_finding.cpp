/*
 * Finds the cheapest ways through the remembered building with Dijkstra's search. FindRoutes
 * spreads out from the starting room through the passages KnownWay allows, prices a step with
 * StepCost, and leaves a cost and a first heading for the rooms it reaches.
 */
#include "computer/route_finding.h"

#include <functional>
#include <queue>
#include <tuple>

#include "computer/item_knowledge.h"

namespace {

int StepCost(const Memory& memory, const Position& to, const StepCosts& costs) {
  int cost = 1;
  if (to.floor == 1) cost += costs.floorOne;
  const RoomMemory& room = Remembered(memory, to);
  if (room.seen && Hazard(room.item)) cost += costs.hazard;
  if (costs.avoidColumn.floor != 0 && to.x == costs.avoidColumn.x && to.y == costs.avoidColumn.y) cost += costs.column;
  return cost;
}

}  // namespace

bool KnownWay(const RoomMemory& room, const Position& at, std::int16_t heading) {
  if (!room.seen || AtEdge(at, heading)) return false;
  if ((heading == Up || heading == Down) && !room.stairsKnown) return false;
  return (room.exits & DirectionBit(heading)) != 0;
}

void FindRoutes(const Memory& memory, const Position& from, const StepCosts& costs, Routes& routes) {
  // Only the costs are reset: firstStep keeps old values, so it counts only where the cost is
  // below NoRoute.
  for (auto& floor : routes.cost) {
    for (auto& row : floor) {
      for (int& cost : row) cost = NoRoute;
    }
  }
  routes.unseen.clear();
  using Entry = std::tuple<int, std::int16_t, std::int16_t, std::int16_t>;  // cost, floor, y, x
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  routes.cost[from.floor][from.y][from.x] = 0;
  routes.firstStep[from.floor][from.y][from.x] = -1;
  open.emplace(0, from.floor, from.y, from.x);
  while (!open.empty()) {
    const auto [cost, floor, y, x] = open.top();
    open.pop();
    const Position at{x, y, floor};
    // A room is queued again when a cheaper way turns up, so a dearer entry is stale; dropping it
    // also keeps an unseen room from being listed twice.
    if (cost > RouteCost(routes, at)) continue;
    const RoomMemory& room = Remembered(memory, at);
    // An unseen room is a goal of its own; nothing is known beyond it.
    if (!room.seen) {
      routes.unseen.push_back(at);
      continue;
    }
    for (std::int16_t heading = West; heading <= Up; ++heading) {
      if (!KnownWay(room, at, heading)) continue;
      const Position to = Stepped(at, heading);
      const int next = cost + StepCost(memory, to, costs);
      if (next >= RouteCost(routes, to)) continue;
      routes.cost[to.floor][to.y][to.x] = next;
      // Rooms further on inherit the heading that left the start, so no route has to be walked
      // back.
      routes.firstStep[to.floor][to.y][to.x] = at == from ? heading : FirstStep(routes, at);
      open.emplace(next, to.floor, to.y, to.x);
    }
  }
}
