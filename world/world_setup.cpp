#include "world/world_setup.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "world/built_in_world.h"
#include "world/item_ids.h"
#include "world/random_draws.h"
#include "world/world.h"

namespace {

// A cell that gets no passage from its west, north or lower neighbour must win a bit with its
// own draws, or it is retried for ever. Every such cell gets at least this many tries; one
// whose chances are all 0 can win nothing and is then joined to its neighbours by rule.
constexpr long long SealedRoomTries = 10000;
// A cell that can win a bit gets enough tries to miss only once in e^30 (about 1e13) cells:
// 30 divided by the chance that one try wins something.
constexpr double SealMargin = 30;
constexpr int DeadEndTries = 100;
// The players start here; these rooms always need a way out, even when dark.
constexpr Position StartRooms[] = {{1, 1, 3}, {Columns, Rows, 3}};

// The chance that `Random() < chance` holds: Random is a multiple of 2^-24 in [0, 1), so any
// chance above 0 holds at least for 0 and a chance of 1 always.
double DrawChance(float chance) {
  constexpr double Steps = 16777216.0;  // 2^24
  if (chance <= 0) return 0;
  return std::min(1.0, std::ceil(static_cast<double>(chance) * Steps) / Steps);
}

void PlaceTips() {
  for (int t = 1; t <= TipCount; ++t) {
    world.tips[t] = RandomRoom();
  }
}

void PlaceRoamers() {
  for (int r = 1; r <= RoamerCount; ++r) world.roamers[r].position = BuiltInRoamerStart(r);
}

Position Room(int x, int y, int floor) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(floor)};
}

bool IsStartRoom(int x, int y, int floor) {
  return std::find(std::begin(StartRooms), std::end(StartRooms), Room(x, y, floor)) != std::end(StartRooms);
}

// A cell whose tries ran out without any exit would be a closed room: one that nothing can
// enter or leave. It is joined to the building instead, by a fixed rule that draws nothing,
// so the random stream stays as it was: a passage to its west neighbour, in the first column
// to its north neighbour, and the first cell of a floor opens east (the next cell agrees
// through its west side). Only passages, so stair chance 0 still gives no stairwells. The
// neighbours west and north are already generated and only this cell reads their east and
// south bits, so both sides of the passage agree. With every chance 0 each floor becomes one
// connected comb of corridors.
void JoinClosedCell(int x, int y, int floor) {
  std::int16_t& cell = world.maze[floor][y][x];
  if (x > 1) {
    cell |= OpenWest;
    world.maze[floor][y][x - 1] |= OpenEast;
  } else if (y > 1) {
    cell |= OpenNorth;
    world.maze[floor][y - 1][x] |= OpenSouth;
  } else {
    cell |= OpenEast;
  }
}

}  // namespace

void SetUpWorld() { SetUpWorld(SetUpTryBudget, nullptr); }

void SetUpWorld(long long tryBudget, SetUpProgress progress) {
  world.players[1].position = {1, 1, 3};
  world.players[2].position = {Columns, Rows, 3};
  world.players[1].lives = world.players[2].lives = 6;
  PlaceTips();
  PlaceRoamers();
  // Cell by cell, floor 1 first and row by row, so a generated building draws its random
  // numbers in one fixed order.
  SetUpTries tries{.budget = tryBudget, .progress = progress};
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) {
        if (world.options.generateMaze) {
          GenerateCell(x, y, f, tries);
        } else {
          world.maze[f][y][x] = BuiltInMazeCell(Room(x, y, f));
        }
      }
    }
  }
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) {
        world.items[f][y][x] = world.options.randomItems ? PickRandomItem() : BuiltInItem(Room(x, y, f));
      }
    }
  }
  for (int id = 0; id < ItemIdCount; ++id) {
    world.catalogue[id] = {BuiltInItemText(id, 0), BuiltInItemText(id, 1)};
  }
}

long long TriesBeforeSealing(int x, int y, int floor, long long setUpTriesLeft) {
  const GameOptions& o = world.options;
  // The bits a try can win for this cell itself; the others are cleared at the edge.
  double missAll = 1;
  if (x < Columns) missAll *= 1 - DrawChance(o.passageChance);
  if (y < Rows) missAll *= 1 - DrawChance(o.passageChance);
  if (floor < Floors) missAll *= 1 - DrawChance(o.stairChance);
  const double winOneTry = 1 - missAll;
  if (winOneTry <= 0) return SealedRoomTries;
  const double wanted = std::ceil(SealMargin / winOneTry);
  const double granted = std::min(wanted, static_cast<double>(setUpTriesLeft));
  return std::max(SealedRoomTries, static_cast<long long>(granted));
}

void GenerateCell(int x, int y, int floor) {
  SetUpTries tries{.budget = SetUpTryBudget};
  GenerateCell(x, y, floor, tries);
}

void GenerateCell(int x, int y, int floor, SetUpTries& setUpTries) {
  const GameOptions& o = world.options;
  std::int16_t& cell = world.maze[floor][y][x];
  cell = 0;
  if (console::Random() < o.darkChance) cell = Dark;
  const long long sealAfter = TriesBeforeSealing(x, y, floor, setUpTries.Left());
  // The try of this cell at which the set-up has drawn its next second of tries.
  long long second = setUpTries.drawn / SetUpTriesPerSecond + 1;
  long long tellAt = second * SetUpTriesPerSecond - setUpTries.drawn;
  long long tries = 1;
  for (;; ++tries) {
    if (tries == tellAt) {
      if (setUpTries.progress) setUpTries.progress(static_cast<int>(second));
      ++second;
      tellAt += SetUpTriesPerSecond;
    }
    if (console::Random() < o.passageChance) cell |= OpenEast;
    if (console::Random() < o.passageChance) cell |= OpenSouth;
    if (console::Random() < o.stairChance) cell |= StairsUp;
    // Nothing leads out of the building.
    if (y == 1) cell &= ~OpenNorth;
    if (y == Rows) cell &= ~OpenSouth;
    if (x == 1) cell &= ~OpenWest;
    if (x == Columns) cell &= ~OpenEast;
    if (floor == 1) cell &= ~StairsDown;
    if (floor == Floors) cell &= ~StairsUp;
    // Agree with the cells generated before: west, north and below are final.
    if (x > 1 && (world.maze[floor][y][x - 1] & OpenEast)) cell |= OpenWest;
    if (y > 1 && (world.maze[floor][y - 1][x] & OpenSouth)) cell |= OpenNorth;
    if (floor > 1 && (world.maze[floor - 1][y][x] & StairsUp)) cell |= StairsDown;
    const int exits = ExitCount(cell);
    // The very last cell cannot win a passage of its own: open its north neighbour towards
    // it, and the next try joins them.
    if (x == Columns && y == Rows && floor == Floors && cell == 0) world.maze[floor][y - 1][x] |= OpenSouth;
    if (cell != 0 && (!o.avoidDeadEnds || exits >= 2 || tries > DeadEndTries)) break;
    if (cell == 0 && tries >= sealAfter) break;
  }
  // Settings that leave a cell no way to win a bit end here without an exit. A dark room
  // may stay sealed, as it always could: nobody needs to enter it. A lit room and the
  // players' start rooms may not.
  if (ExitCount(cell) == 0 && (cell == 0 || IsStartRoom(x, y, floor))) JoinClosedCell(x, y, floor);
  setUpTries.drawn += tries;
}

std::int16_t PickRandomItem() {
  // Upper bounds of r (0..101) and the item they give, r counted out of 102.
  struct Share {
    int lastR;
    std::int16_t item;
  };
  static constexpr Share Shares[] = {
      {11, Nothing},           {14, BagagezuigerInDoos}, {22, Zwaard},
      {30, DoosSnorvelvoer},   {36, InstantTrapdoor},    {44, BountyhunterGeweer},
      {48, BibberendMens},     {52, BabySnorveltje},     {54, Bagagezuiger},
      {55, Valdeur},           {61, Levenselyxer},       {69, Lasergeweer},
      {73, KogelvrijVest},     {74, BountyhunterDuikpak}, {75, SnorvelDuikpak},
      {79, AntiMuurElixer},    {81, Fakkel},             {85, Schild},
      {89, MollerInDoos},      {90, Moller},             {94, SlapendeVleermuis},
      {95, Vleermuis},         {99, BoobytrapInDoos},    {100, Boobytrap},
      {101, MagischeSpiegel},
  };
  const int r = WholeDraw(102);
  for (const Share& share : Shares) {
    if (r <= share.lastR) return share.item;
  }
  return Nothing;
}
