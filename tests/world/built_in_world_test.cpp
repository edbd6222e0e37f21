#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "console/backend.h"
#include "world/built_in_world.h"
#include "world/world.h"

namespace {

constexpr int RoamerStartValues = 3 * RoamerCount;
constexpr int TextValues = 2 * ItemIdCount;
constexpr int AllValues = RoamerStartValues + CellCount + CellCount + TextValues;
static_assert(AllValues == 2910);

constexpr std::int16_t KogelvrijVest = 12;
constexpr std::int16_t Schild = 26;

using Grid = std::array<std::array<std::array<std::int16_t, Columns + 1>, Rows + 1>, Floors + 1>;

// Everything the cursor hands out, read front to back the way set-up reads it.
struct BuiltInData {
  std::array<Position, RoamerCount + 1> roamerStarts{};
  Grid maze{};
  Grid items{};
  std::array<std::array<std::string, 2>, ItemIdCount> texts{};
  int valuesRead = 0;
};

std::int16_t NextValue() { return static_cast<std::int16_t>(NextBuiltInNumber()); }

void ReadGrid(Grid& grid) {
  for (int floor = 1; floor <= Floors; ++floor) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) grid[floor][y][x] = NextValue();
    }
  }
}

BuiltInData ReadBuiltInData() {
  BuiltInData data;
  ResetBuiltInCursor();
  for (int slot = 1; slot <= RoamerCount; ++slot) {
    Position& start = data.roamerStarts[slot];
    start.x = NextValue();
    start.y = NextValue();
    start.floor = NextValue();
  }
  ReadGrid(data.maze);
  ReadGrid(data.items);
  for (auto& entry : data.texts) {
    entry[0] = NextBuiltInText();
    entry[1] = NextBuiltInText();
  }
  data.valuesRead = BuiltInValuesRead();
  ResetBuiltInCursor();
  return data;
}

std::vector<Position> FloorCells(int floor) {
  std::vector<Position> cells;
  for (int y = 1; y <= Rows; ++y) {
    for (int x = 1; x <= Columns; ++x) {
      cells.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                       static_cast<std::int16_t>(floor)});
    }
  }
  return cells;
}

std::vector<Position> AllCells() {
  std::vector<Position> cells;
  for (int floor = 1; floor <= Floors; ++floor) {
    for (const Position& p : FloorCells(floor)) cells.push_back(p);
  }
  return cells;
}

std::int16_t At(const Grid& grid, const Position& p) { return grid[p.floor][p.y][p.x]; }

std::int16_t Opposite(std::int16_t direction) {
  switch (direction) {
    case West: return East;
    case East: return West;
    case North: return South;
    case South: return North;
    case Down: return Up;
    default: return Down;
  }
}

bool InDarkBlock(const Position& p) {
  const bool eastBlock = p.x >= 15 && p.x <= 17 && p.y >= 12 && p.y <= 15;
  const bool middleBlock = p.x >= 8 && p.x <= 9 && p.y >= 17 && p.y <= 19;
  return p.floor == 3 && (eastBlock || middleBlock);
}

int Count(const Grid& grid, int floor, std::int16_t item) {
  int count = 0;
  for (const Position& p : FloorCells(floor)) count += At(grid, p) == item;
  return count;
}

struct Change {
  Position cell;
  std::int16_t before;
  std::int16_t after;
};

std::vector<Change> Differences(const Grid& grid, int floor, int other) {
  std::vector<Change> changes;
  for (Position p : FloorCells(floor)) {
    const std::int16_t before = At(grid, p);
    p.floor = static_cast<std::int16_t>(other);
    if (At(grid, p) != before) changes.push_back({p, before, At(grid, p)});
  }
  return changes;
}

bool IsArmourChange(const Change& change) {
  const bool exchanged = (change.before == KogelvrijVest && change.after == Schild) ||
                         (change.before == Schild && change.after == KogelvrijVest);
  const bool added = change.before == 0 && (change.after == KogelvrijVest || change.after == Schild);
  return exchanged || added;
}

struct SpecialItem {
  std::int16_t id;
  std::vector<std::pair<int, int>> cells;
};

const std::vector<SpecialItem> SpecialItems = {
    {21, {{3, 6}, {11, 12}}},
    {22, {{4, 16}, {13, 17}}},
    {23, {{15, 3}, {4, 4}, {1, 10}, {13, 13}, {9, 15}, {7, 18}}},
    {24, {{14, 12}, {2, 16}}},
    {27, {{7, 4}, {11, 4}, {15, 6}, {4, 7}, {7, 8}, {13, 11}, {15, 15}, {9, 16}}},
    {28, {{11, 11}, {5, 17}}},
    {29, {{9, 3}, {3, 5}, {3, 14}, {11, 19}, {14, 19}}},
    {30, {{7, 3}, {7, 20}}},
    {31, {{13, 3}, {15, 5}, {10, 17}}},
    {32, {{6, 3}, {14, 8}, {9, 13}, {15, 13}}},
    {34, {{5, 14}}},
};

std::int16_t SpecialItemAt(int x, int y) {
  for (const SpecialItem& special : SpecialItems) {
    for (const auto& [cellX, cellY] : special.cells) {
      if (cellX == x && cellY == y) return special.id;
    }
  }
  return 0;
}

class BuiltInWorld : public testing::Test {
 protected:
  const BuiltInData data = ReadBuiltInData();
};

// ---- the read cursor ---------------------------------------------------------------------

TEST(BuiltInCursor, HoldsExactly2910ValuesAndStopsPastTheEnd) {
  const BuiltInData data = ReadBuiltInData();
  EXPECT_EQ(data.valuesRead, AllValues);

  ResetBuiltInCursor();
  for (int n = 0; n < RoamerStartValues + 2 * CellCount; ++n) NextBuiltInNumber();
  for (int n = 0; n < TextValues; ++n) NextBuiltInText();
  EXPECT_EQ(BuiltInValuesRead(), AllValues);
  try {
    NextBuiltInNumber();
    ADD_FAILURE() << "a value was read past the end";
  } catch (const console::ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
  EXPECT_THROW(NextBuiltInText(), console::ProgramEnd);
  ResetBuiltInCursor();
}

TEST(BuiltInCursor, ResetGoesBackToTheFirstValue) {
  ResetBuiltInCursor();
  std::vector<int> first;
  for (int n = 0; n < 200; ++n) first.push_back(NextBuiltInNumber());
  EXPECT_EQ(BuiltInValuesRead(), 200);
  ResetBuiltInCursor();
  EXPECT_EQ(BuiltInValuesRead(), 0);
  std::vector<int> again;
  for (int n = 0; n < 200; ++n) again.push_back(NextBuiltInNumber());
  EXPECT_EQ(again, first);
  ResetBuiltInCursor();
}

TEST(BuiltInCursor, AnItemTextReadAsANumberStopsTheProgram) {
  ResetBuiltInCursor();
  for (int n = 0; n < RoamerStartValues + 2 * CellCount; ++n) NextBuiltInNumber();
  EXPECT_THROW(NextBuiltInNumber(), console::ProgramEnd);
  ResetBuiltInCursor();
}

// ---- RoamerStarts ------------------------------------------------------------------------

TEST_F(BuiltInWorld, RoamerStartsRepeatFivePlacesPerKindOnEveryFloor) {
  const std::array<std::pair<int, int>, 5> rooftroubles = {{{1, 10}, {15, 11}, {10, 12}, {5, 17}, {6, 19}}};
  const std::array<std::pair<int, int>, 5> mollermollers = {{{2, 2}, {10, 16}, {8, 12}, {17, 17}, {6, 20}}};
  for (int floor = 1; floor <= Floors; ++floor) {
    for (int k = 0; k < 5; ++k) {
      const int rooftrouble = 5 * (floor - 1) + k + 1;
      const int mollermoller = LastRooftrouble + rooftrouble;
      EXPECT_EQ(data.roamerStarts[rooftrouble],
                (Position{static_cast<std::int16_t>(rooftroubles[k].first),
                          static_cast<std::int16_t>(rooftroubles[k].second),
                          static_cast<std::int16_t>(floor)}))
          << "slot " << rooftrouble;
      EXPECT_EQ(data.roamerStarts[mollermoller],
                (Position{static_cast<std::int16_t>(mollermollers[k].first),
                          static_cast<std::int16_t>(mollermollers[k].second),
                          static_cast<std::int16_t>(floor)}))
          << "slot " << mollermoller;
    }
  }
}

// ---- StoredMaze --------------------------------------------------------------------------

TEST_F(BuiltInWorld, MazeHoldsTheGivenRows) {
  struct Case {
    int floor;
    int row;
    int firstColumn;
    std::vector<int> values;
  } cases[] = {
      {1, 1, 1, {6, 14, 14, 14, 14, 14, 12, 6, 14, 10, 14, 10, 14, 10, 12, 6, 12}},
      {1, 10, 1, {7, 10, 11, 10, 11, 14, 15, 8, 39, 10, 10, 14, 10, 13, 6, 9, 5}},
      {1, 20, 1, {3, 9, 1, 3, 11, 11, 11, 11, 11, 11, 9, 3, 11, 8, 3, 11, 9}},
      {2, 1, 1, {6, 10, 10, 10, 10, 10, 10, 10, 14, 10, 10, 10, 10, 10, 10, 10, 12}},
      {2, 10, 1, {5, 5, 3, 12, 7, 9, 7, 13, 53, 5, 5, 3, 12, 7, 9, 5, 5}},
      {3, 1, 1, {6, 10, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 12}},
      {3, 10, 1, {7, 12, 6, 14, 13, 7, 15, 15, 63, 15, 15, 15, 13, 5, 7, 15, 13}},
      {3, 12, 1, {6, 12, 3, 9, 5, 7, 15, 15, 15, 15, 15, 15, 13, 5, 71, 79, 77}},
      {3, 13, 15, {71, 79, 77}},
      {3, 14, 15, {71, 79, 77}},
      {3, 15, 1, {5, 4, 3, 11, 9, 3, 11, 11, 11, 11, 11, 11, 9, 5, 67, 75, 73}},
      {3, 17, 1, {5, 7, 15, 15, 15, 15, 13, 70, 78, 13, 6, 13, 5, 5, 6, 10, 9}},
      {3, 18, 8, {71, 79}},
      {3, 19, 1, {5, 3, 11, 15, 11, 11, 9, 67, 75, 13, 5, 7, 12, 3, 14, 13, 1}},
      {4, 1, 1, {6, 10, 10, 10, 10, 10, 14, 10, 10, 10, 10, 10, 10, 10, 10, 10, 12}},
      {4, 10, 1, {5, 5, 5, 5, 5, 5, 5, 6, 26, 9, 1, 5, 5, 5, 5, 5, 5}},
      {4, 20, 1, {3, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 9}},
  };
  for (const Case& c : cases) {
    std::vector<int> stored;
    for (int x = c.firstColumn; x < c.firstColumn + static_cast<int>(c.values.size()); ++x) {
      stored.push_back(data.maze[c.floor][c.row][x]);
    }
    EXPECT_EQ(stored, c.values) << "floor " << c.floor << ", row " << c.row;
  }
}

TEST_F(BuiltInWorld, MazeValuesLieIn1To79) {
  for (const Position& p : AllCells()) {
    EXPECT_GE(At(data.maze, p), 1) << p.x << "," << p.y << "," << p.floor;
    EXPECT_LE(At(data.maze, p), 79) << p.x << "," << p.y << "," << p.floor;
  }
}

TEST_F(BuiltInWorld, OneStairwellJoinsAllFloorsAt9_10) {
  const std::array<int, Floors + 1> stairwell = {0, 39, 53, 63, 26};
  for (const Position& p : AllCells()) {
    const bool stairs = (At(data.maze, p) & (StairsDown | StairsUp)) != 0;
    if (p.x == 9 && p.y == 10) {
      EXPECT_EQ(At(data.maze, p), stairwell[p.floor]) << "floor " << p.floor;
    } else {
      EXPECT_FALSE(stairs) << p.x << "," << p.y << "," << p.floor;
    }
  }
}

TEST_F(BuiltInWorld, DarkRoomsAreExactlyTheTwoGroundFloorBlocks) {
  for (const Position& p : AllCells()) {
    EXPECT_EQ((At(data.maze, p) & Dark) != 0, InDarkBlock(p)) << p.x << "," << p.y << "," << p.floor;
  }
}

TEST_F(BuiltInWorld, StartRoomsOpenAsGiven) {
  EXPECT_EQ(data.maze[3][1][1], OpenEast | OpenSouth);
  EXPECT_EQ(data.maze[3][20][17], OpenWest);
}

TEST_F(BuiltInWorld, NoPassageLeadsOutOfTheBuilding) {
  for (const Position& p : AllCells()) {
    for (std::int16_t direction = West; direction <= Up; ++direction) {
      if (AtEdge(p, direction)) {
        EXPECT_EQ(At(data.maze, p) & DirectionBit(direction), 0)
            << p.x << "," << p.y << "," << p.floor << " direction " << direction;
      }
    }
  }
}

TEST_F(BuiltInWorld, DeadEndsPerFloor) {
  const std::array<int, Floors + 1> deadEnds = {0, 29, 30, 5, 13};
  for (int floor = 1; floor <= Floors; ++floor) {
    int count = 0;
    for (const Position& p : FloorCells(floor)) count += ExitCount(At(data.maze, p)) == 1;
    EXPECT_EQ(count, deadEnds[floor]) << "floor " << floor;
  }
}

TEST_F(BuiltInWorld, OnlyTheSevenNamedOpeningsAreOneWay) {
  using Opening = std::tuple<int, int, int, int>;  // x, y, floor, CellFlags bit
  std::set<Opening> oneWay;
  for (const Position& p : AllCells()) {
    for (std::int16_t direction = West; direction <= Up; ++direction) {
      if (AtEdge(p, direction) || !(At(data.maze, p) & DirectionBit(direction))) continue;
      if (!(At(data.maze, Stepped(p, direction)) & DirectionBit(Opposite(direction)))) {
        oneWay.insert({p.x, p.y, p.floor, DirectionBit(direction)});
      }
    }
  }
  const std::set<Opening> named = {
      {7, 20, 1, OpenNorth},  {8, 20, 1, OpenNorth},  {9, 20, 1, OpenNorth},
      {10, 20, 1, OpenNorth}, {13, 18, 2, OpenSouth}, {13, 19, 2, OpenSouth},
      {14, 19, 2, OpenWest},
  };
  EXPECT_EQ(oneWay, named);
}

// The rooms a mover reaches from the start by the rule of passage, or, going backwards,
// the rooms from which it can reach the start.
std::set<std::tuple<int, int, int>> Reached(const Position& start, bool backwards) {
  std::set<std::tuple<int, int, int>> seen = {{start.x, start.y, start.floor}};
  std::vector<Position> todo = {start};
  while (!todo.empty()) {
    const Position here = todo.back();
    todo.pop_back();
    for (std::int16_t direction = West; direction <= Up; ++direction) {
      if (AtEdge(here, direction)) continue;
      const Position there = Stepped(here, direction);
      const bool passes = backwards ? CanStep(there, Opposite(direction)) : CanStep(here, direction);
      if (passes && seen.insert({there.x, there.y, there.floor}).second) todo.push_back(there);
    }
  }
  return seen;
}

TEST_F(BuiltInWorld, EveryRoomIsReachedFromBothStartRoomsAndLeadsBack) {
  world = World{};
  for (const Position& p : AllCells()) MazeCell(p) = At(data.maze, p);
  const Position startRooms[] = {{1, 1, 3}, {17, 20, 3}};
  for (const Position& start : startRooms) {
    EXPECT_EQ(Reached(start, false).size(), static_cast<std::size_t>(CellCount))
        << "from " << start.x << "," << start.y;
    EXPECT_EQ(Reached(start, true).size(), static_cast<std::size_t>(CellCount))
        << "back to " << start.x << "," << start.y;
  }
  world = World{};
}

// ---- StoredItems -------------------------------------------------------------------------

TEST_F(BuiltInWorld, UnderwaterFloorHoldsTheEverydayItemCounts) {
  struct Case {
    std::int16_t id;
    int count;
  } cases[] = {
      {1, 28}, {2, 28}, {3, 40}, {4, 38}, {5, 27}, {6, 7}, {7, 5}, {8, 6},
      {10, 18}, {11, 9}, {KogelvrijVest, 4}, {Schild, 4}, {0, 126},
  };
  int listed = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Count(data.items, 1, c.id), c.count) << "id " << c.id;
    listed += c.count;
  }
  EXPECT_EQ(listed, Columns * Rows) << "floor 1 holds ids beyond those listed";
}

TEST_F(BuiltInWorld, UnderwaterFloorRow1ReadsAsGiven) {
  const std::vector<int> row1 = {0, 0, 4, 0, 0, 1, 3, 7, 2, 0, 4, 4, 0, 5, 11, 11, 1};
  std::vector<int> stored(data.items[1][1].begin() + 1, data.items[1][1].end());
  EXPECT_EQ(stored, row1);
}

TEST_F(BuiltInWorld, EmptyRoomsPerFloor) {
  const std::array<int, Floors + 1> empty = {0, 126, 126, 90, 124};
  for (int floor = 1; floor <= Floors; ++floor) {
    EXPECT_EQ(Count(data.items, floor, 0), empty[floor]) << "floor " << floor;
  }
}

TEST_F(BuiltInWorld, CellarAndHiTechFloorChangeOnlyArmour) {
  struct Case {
    int floor;
    int changes;
    int added;
  } cases[] = {{2, 4, 0}, {4, 5, 2}};
  for (const Case& c : cases) {
    const std::vector<Change> changes = Differences(data.items, 1, c.floor);
    EXPECT_EQ(static_cast<int>(changes.size()), c.changes) << "floor " << c.floor;
    int added = 0;
    for (const Change& change : changes) {
      EXPECT_TRUE(IsArmourChange(change))
          << "floor " << c.floor << " at " << change.cell.x << "," << change.cell.y << ": "
          << change.before << " -> " << change.after;
      added += change.before == 0;
    }
    EXPECT_EQ(added, c.added) << "floor " << c.floor;
  }
}

TEST_F(BuiltInWorld, SpecialItemsLieAtTheirGroundFloorRooms) {
  for (const SpecialItem& special : SpecialItems) {
    for (const auto& [x, y] : special.cells) {
      EXPECT_EQ(data.items[3][y][x], special.id) << "at " << x << "," << y;
    }
    for (const Position& p : AllCells()) {
      if (At(data.items, p) == special.id) {
        EXPECT_TRUE(p.floor == 3 && SpecialItemAt(p.x, p.y) == special.id)
            << "id " << special.id << " also at " << p.x << "," << p.y << "," << p.floor;
      }
    }
  }
}

TEST_F(BuiltInWorld, GroundFloorIsTheEverydayLayoutUnderItsSpecialItems) {
  int vestsToShields = 0;
  int shieldsToVests = 0;
  for (const Change& change : Differences(data.items, 1, 3)) {
    const Position& p = change.cell;
    if (SpecialItemAt(p.x, p.y) != 0) {
      EXPECT_EQ(change.before, 0) << "a special item covers an everyday one at " << p.x << "," << p.y;
    } else if (p.x == 6 && p.y == 10) {
      EXPECT_EQ(change.after, 0);
    } else {
      vestsToShields += change.before == KogelvrijVest && change.after == Schild;
      shieldsToVests += change.before == Schild && change.after == KogelvrijVest;
      EXPECT_TRUE(IsArmourChange(change) && change.before != 0)
          << "at " << p.x << "," << p.y << ": " << change.before << " -> " << change.after;
    }
  }
  EXPECT_NE(data.items[1][10][6], 0) << "(6, 10) holds an everyday item the ground floor lacks";
  EXPECT_EQ(vestsToShields, 1);
  EXPECT_EQ(shieldsToVests, 1);
}

TEST_F(BuiltInWorld, ThingsShownInRoomsAreNeverLaidDown) {
  const std::int16_t forbidden[] = {9, 13, 14, 15, 16, 17, 18, 19, 20, 25, 33};
  for (const Position& p : AllCells()) {
    const std::int16_t item = At(data.items, p);
    EXPECT_GE(item, 0);
    EXPECT_LT(item, ItemIdCount);
    EXPECT_EQ(std::count(std::begin(forbidden), std::end(forbidden), item), 0)
        << "id " << item << " at " << p.x << "," << p.y << "," << p.floor;
  }
}

// ---- item texts --------------------------------------------------------------------------

TEST_F(BuiltInWorld, ItemTextsAreTheCatalogueInIdOrder) {
  const std::string blank(CatalogueLineLength, ' ');
  const std::array<std::array<std::string, 2>, ItemIdCount> catalogue = {{
      {"   - Niets -   ", blank},
      {"  Bagagezuiger ", "    in doos    "},
      {"    Zwaard     ", blank},
      {"      doos     ", "  Snorvelvoer  "},
      {"    Instant    ", "   Trapdoor    "},
      {" Bountyhunter- ", "    geweer     "},
      {"   Bibberend   ", "      Mens     "},
      {"Baby-snorveltje", "  net uit ei ! "},
      {" Bagagezuiger  ", blank},
      {"    Valdeur    ", blank},
      {" Levenselyxer  ", blank},
      {"Snorvelformaat ", " Lasergeweeer  "},
      {"   Kogelvrij   ", "      Vest     "},
      {"      Tip      ", blank},
      {"  Rooftrouble  ", blank},
      {blank, blank}, {blank, blank}, {blank, blank},
      {blank, blank}, {blank, blank}, {blank, blank},
      {" Bountyhunter- ", "    Duikpak    "},
      {"    Snorvel-   ", "    Duikpak    "},
      {"   Anti-Muur-  ", "    Elixer     "},
      {"    Fakkel     ", blank},
      {"  Hier kun je  ", "  niets zien!  "},
      {"    Schild     ", blank},
      {"Moller in doos ", blank},
      {"    Moller     ", blank},
      {"   Slapende    ", "   Vleermuis   "},
      {"   Vleermuis   ", blank},
      {" Boobytrap in  ", "     doos      "},
      {"   Boobytrap!  ", blank},
      {" Mollermoller  ", blank},
      {"   Magische    ", "    spiegel    "},
  }};
  for (int id = 0; id < ItemIdCount; ++id) {
    for (int line = 0; line < 2; ++line) {
      EXPECT_EQ(data.texts[id][line].size(), static_cast<std::size_t>(CatalogueLineLength))
          << "id " << id << " line " << line + 1;
      EXPECT_EQ(data.texts[id][line], catalogue[id][line]) << "id " << id << " line " << line + 1;
    }
  }
}

}  // namespace
