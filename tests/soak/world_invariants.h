// What must hold of the world and the game loop's state at any moment of play, whatever
// the keys pressed: positions in the building, ids and table entries in range, the maze as
// it was set up.
#pragma once

#include <string>
#include <vector>

#include "world/world.h"

// The faults found; empty when all holds. `mazeAtStart` is the maze as set up for the game,
// which no move, item or Roamer may change.
std::vector<std::string> WorldFaults(const decltype(World::maze)& mazeAtStart);

// True for the ItemIds that can lie in a room or an inventory slot: 0..34 without those that
// only a view shows (a Tip, a Rooftrouble, portraits, a dark room, a Mollermoller).
bool CanLieInARoom(int itemId);
