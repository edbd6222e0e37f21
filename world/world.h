// The one World of the run: the building, the items lying in it, the item names, the two
// players, the six Tips, the forty Roamers and the nine options. All of it is fixed in size,
// all zero at program start; tests start afresh with `world = World{}`.
//
// Grids are indexed [floor][y][x] from 0; index 0 is never a room, slot 0 of every table is
// never used. x is the column 1..17 (west to east), y the row 1..20 (north to south),
// floor 1..4 (underwater part, cellar, ground floor, Hi-Tech floor).
#pragma once

#include <array>
#include <cstdint>

constexpr int Columns = 17;
constexpr int Rows = 20;
constexpr int Floors = 4;
constexpr int CellCount = Columns * Rows * Floors;

// CellFlags bits of a room.
constexpr std::int16_t OpenNorth = 1;
constexpr std::int16_t OpenEast = 2;
constexpr std::int16_t OpenSouth = 4;
constexpr std::int16_t OpenWest = 8;
constexpr std::int16_t StairsDown = 16;
constexpr std::int16_t StairsUp = 32;
constexpr std::int16_t Dark = 64;
constexpr std::int16_t ExitBits = OpenNorth | OpenEast | OpenSouth | OpenWest | StairsDown | StairsUp;

// Headings of the Roamers, also the directions a player moves in.
constexpr std::int16_t West = 0;
constexpr std::int16_t East = 1;
constexpr std::int16_t North = 2;
constexpr std::int16_t South = 3;
constexpr std::int16_t Down = 4;
constexpr std::int16_t Up = 5;

constexpr int ItemIdCount = 35;       // ItemId 0..34, 0 = nothing
constexpr int InventorySlots = 9;     // a grid of 3 x 3, slot 1 top left, slot 3 top right
constexpr int TipCount = 6;
constexpr int RoamerCount = 40;       // 1..20 Rooftroubles, 21..40 Mollermollers
constexpr int LastRooftrouble = 20;
constexpr int CatalogueLineLength = 15;

// The inventory slot at a column and row of the grid, each 1..3.
constexpr int InventorySlot(int column, int row) { return 3 * (row - 1) + column; }

struct Position {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t floor = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Player {
  Position position;
  std::int16_t lives = 0;
  std::array<std::int16_t, InventorySlots + 1> inventory{};  // ItemId per slot 1..9
  bool torchLit = false;
  double wallElixirSince = 0.0;  // clock reading when the anti-wall elixir was taken, 0 = not active
};

struct Roamer {
  Position position;
  std::int16_t heading = West;
};

struct GameOptions {
  float turnChance = 0;
  float roamerStepSeconds = 0;
  float tipStepSeconds = 0;
  bool randomItems = false;
  bool generateMaze = false;
  bool avoidDeadEnds = false;
  float passageChance = 0;
  float stairChance = 0;
  float darkChance = 0;
};

// The options as the options screen first shows them. A fresh World holds zeros instead, as
// the program does before that screen.
constexpr GameOptions DefaultOptions{.turnChance = 0.1f,
                                     .roamerStepSeconds = 0.5f,
                                     .tipStepSeconds = 0.5f,
                                     .randomItems = true,
                                     .generateMaze = true,
                                     .avoidDeadEnds = true,
                                     .passageChance = 0.5f,
                                     .stairChance = 0.2f,
                                     .darkChance = 0.05f};

using CatalogueLine = std::array<char, CatalogueLineLength>;

struct World {
  std::int16_t maze[Floors + 1][Rows + 1][Columns + 1] = {};   // CellFlags
  std::int16_t items[Floors + 1][Rows + 1][Columns + 1] = {};  // ItemId
  std::array<std::array<CatalogueLine, 2>, ItemIdCount> catalogue{};  // two name lines per ItemId
  std::array<Player, 3> players{};                // players 1 and 2
  std::array<Position, TipCount + 1> tips{};      // (0, 0, 0) = caught
  std::array<Roamer, RoamerCount + 1> roamers{};
  GameOptions options;
};

extern World world;

// Player 1's opponent is player 2 and the other way round.
inline int OtherPlayer(int player) { return 3 - player; }
// A player has lost once the lives have fallen to 0 or below.
inline bool OutOfLives(int player) { return world.players[player].lives <= 0; }
// A caught Tip stands at (0, 0, 0), which is no room; every other Tip is still in the building.
inline bool TipInBuilding(const Position& tip) { return tip != Position{}; }

inline std::int16_t& MazeCell(const Position& p) { return world.maze[p.floor][p.y][p.x]; }
inline std::int16_t& ItemCell(const Position& p) { return world.items[p.floor][p.y][p.x]; }

// The player can see their room: it is not dark, or their torch is lit.
bool SeesRoom(int player);
// Both players stand in one room.
bool PlayersMeet();

// The number of exits among the six passage and stair bits; Dark is no exit.
int ExitCount(std::int16_t cellFlags);

// The CellFlags bit a step in this direction needs.
std::int16_t DirectionBit(std::int16_t direction);
// True when the position lies on the building's edge in that direction (x 1 for West ...,
// floor 4 for Up), so no step can be taken there whatever the cell's bits say.
bool AtEdge(const Position& p, std::int16_t direction);
// The neighbouring position in a direction (not checked against the edge).
Position Stepped(Position p, std::int16_t direction);
// The rule of passage shared by every mover: the cell stood in has the direction's bit and
// the mover is not at the edge. The bit of the cell entered is not consulted, so a one-way
// opening is passed in one direction only.
bool CanStep(const Position& p, std::int16_t direction);
