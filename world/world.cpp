/*
 * Answers questions about rooms, exits and steps from the one shared World without changing it;
 * CanStep joins the edge test to the bit that DirectionBit gives.
 */
#include "world/world.h"

World world;

bool SeesRoom(int player) {
  const Player& p = world.players[player];
  return (MazeCell(p.position) & Dark) == 0 || p.torchLit;
}

bool PlayersMeet() { return world.players[1].position == world.players[2].position; }

int ExitCount(std::int16_t cellFlags) {
  int exits = 0;
  // Doubling visits 1, 2, 4, 8, 16 and 32 and stops before Dark, so flags 67 (64 + 2 + 1) count as
  // 2 exits.
  for (std::int16_t bit = OpenNorth; bit <= StairsUp; bit = static_cast<std::int16_t>(bit * 2)) {
    if (cellFlags & bit) ++exits;
  }
  return exits;
}

std::int16_t DirectionBit(std::int16_t direction) {
  switch (direction) {
    case West: return OpenWest;
    case East: return OpenEast;
    case North: return OpenNorth;
    case South: return OpenSouth;
    case Down: return StairsDown;
    case Up: return StairsUp;
    // No cell flag matches 0, so an unknown direction never opens a way.
    default: return 0;
  }
}

bool AtEdge(const Position& p, std::int16_t direction) {
  switch (direction) {
    case West: return p.x <= 1;
    case East: return p.x >= Columns;
    case North: return p.y <= 1;
    case South: return p.y >= Rows;
    case Down: return p.floor <= 1;
    case Up: return p.floor >= Floors;
    default: return true;
  }
}

Position Stepped(Position p, std::int16_t direction) {
  switch (direction) {
    case West: --p.x; break;
    case East: ++p.x; break;
    case North: --p.y; break;
    case South: ++p.y; break;
    case Down: --p.floor; break;
    case Up: ++p.floor; break;
    default: break;
  }
  return p;
}

bool CanStep(const Position& p, std::int16_t direction) {
  // From column 17 a step East is refused here; Stepped would give column 18, outside the grid.
  return !AtEdge(p, direction) && (MazeCell(p) & DirectionBit(direction)) != 0;
}
