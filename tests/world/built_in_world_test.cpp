// The built-in building as set-up hands it to the game, held against the JSON copy the
// generator writes beside the tables, and against the facts the generator designed it
// around, seen through the game's own rules of passage.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/console.h"
#include "world/item_ids.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

using json = nlohmann::json;

// Parsed once, at the first call, and shared by the tests after that. A missing or malformed file
// makes json::parse throw.
const json& BuiltInCopy() {
  static const json copy = [] {
    std::ifstream file(BUILT_IN_WORLD_JSON);
    return json::parse(file);
  }();
  return copy;
}

const json& Facts() { return BuiltInCopy().at("facts"); }

Position Room(int x, int y, int floor) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(floor)};
}

std::string Where(const Position& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.floor);
}

// Rows and columns count from 1, as in the world's arrays, so index 0 is left out.
std::vector<Position> FloorRooms(int floor) {
  std::vector<Position> rooms;
  for (int y = 1; y <= Rows; ++y) {
    for (int x = 1; x <= Columns; ++x) rooms.push_back(Room(x, y, floor));
  }
  return rooms;
}

std::vector<Position> AllRooms() {
  std::vector<Position> rooms;
  for (int floor = 1; floor <= Floors; ++floor) {
    for (const Position& p : FloorRooms(floor)) rooms.push_back(p);
  }
  return rooms;
}

// Takes only x and y from the position; floor picks the storey, so one position can be compared
// across floors.
std::int16_t ItemOn(int floor, const Position& p) { return world.items[floor][p.y][p.x]; }

int Count(int floor, std::int16_t item) {
  int count = 0;
  for (const Position& p : FloorRooms(floor)) count += ItemCell(p) == item;
  return count;
}

struct Change {
  Position room;
  std::int16_t before;  // on floor 1
  std::int16_t after;   // on the other floor
};

// Compares cell by cell at the same x and y. The rooms returned carry floor 1, whatever floor is
// compared.
std::vector<Change> DifferencesFromFloor1(int floor) {
  std::vector<Change> changes;
  for (const Position& p : FloorRooms(1)) {
    if (ItemOn(1, p) != ItemOn(floor, p)) changes.push_back({p, ItemOn(1, p), ItemOn(floor, p)});
  }
  return changes;
}

bool IsArmour(std::int16_t item) { return item == KogelvrijVest || item == Schild; }

// True for armour put in an empty room or exchanged for armour; armour taken away, or laid over
// another kind of item, does not count.
bool IsArmourChange(const Change& change) {
  return IsArmour(change.after) && (change.before == Nothing || IsArmour(change.before));
}

// The special item listed for a ground-floor room, or Nothing.
std::int16_t SpecialItemAt(const Position& p) {
  for (const json& special : Facts().at("specialItems")) {
    for (const json& room : special.at("rooms")) {
      // Rooms are stored as x, y pairs. p.floor is not looked at, so callers must check for floor
      // 3 themselves.
      if (room[0] == p.x && room[1] == p.y) return special.at("item").get<std::int16_t>();
    }
  }
  return Nothing;
}

std::int16_t Opposite(std::int16_t direction) {
  // Indexed by direction, so the order must follow the constants: West, East, North, South, Down,
  // Up from 0.
  constexpr std::int16_t Opposites[] = {East, West, South, North, Up, Down};
  return Opposites[direction];
}

// The rooms a mover reaches from the start by the rule of passage, or, going backwards,
// the rooms from which it can reach the start.
std::set<std::tuple<int, int, int>> Reached(const Position& start, bool backwards) {
  // Rooms enter seen when they are put on the list, not when they are taken off, so each is
  // handled once even where passages form loops.
  std::set<std::tuple<int, int, int>> seen = {{start.x, start.y, start.floor}};
  std::vector<Position> todo = {start};
  while (!todo.empty()) {
    const Position here = todo.back();
    todo.pop_back();
    for (std::int16_t direction = West; direction <= Up; ++direction) {
      // Must come before Stepped, which would otherwise give a position outside the building.
      if (AtEdge(here, direction)) continue;
      const Position there = Stepped(here, direction);
      // Backwards the question is whether the neighbour can step into this room: for West, whether
      // the room to the west can go East.
      const bool passes = backwards ? CanStep(there, Opposite(direction)) : CanStep(here, direction);
      if (passes && seen.insert({there.x, there.y, there.floor}).second) todo.push_back(there);
    }
  }
  return seen;
}

// Options all off: the building and the items come from the built-in tables.
class BuiltInWorld : public testing::Test {
 protected:
  void SetUp() override {
    world = World{};
    // A fixed seed makes whatever set-up draws at random repeat from test to test.
    console::SeedRandom(1);
    SetUpWorld();
  }
  // world is shared by the whole program, so a test must not leave its building to the next.
  void TearDown() override { world = World{}; }
};

// ---- the tables are the generator's --------------------------------------------------------

TEST_F(BuiltInWorld, SetUpHandsOutExactlyTheTablesOfTheJsonCopy) {
  const json& copy = BuiltInCopy();
  ASSERT_EQ(copy.at("roamerStarts").size(), static_cast<std::size_t>(RoamerCount));
  for (int slot = 1; slot <= RoamerCount; ++slot) {
    // Slots count from 1 and the JSON array from 0; a start is x, y, floor.
    const json& start = copy.at("roamerStarts")[slot - 1];
    EXPECT_EQ(world.roamers[slot].position, Room(start[0], start[1], start[2])) << "slot " << slot;
  }
  for (const char* table : {"maze", "items"}) {
    const json& grid = copy.at(table);
    ASSERT_EQ(grid.size(), static_cast<std::size_t>(Floors)) << table;
    for (const Position& p : AllRooms()) {
      const std::int16_t held = std::string(table) == "maze" ? MazeCell(p) : ItemCell(p);
      // The grids nest as floor, row, column, each from 0 in the JSON and from 1 in the game.
      ASSERT_EQ(held, grid.at(p.floor - 1).at(p.y - 1).at(p.x - 1).get<std::int16_t>())
          << table << " at " << Where(p);
    }
  }
  ASSERT_EQ(copy.at("itemTexts").size(), static_cast<std::size_t>(ItemIdCount));
  for (int id = 0; id < ItemIdCount; ++id) {
    for (int line = 0; line < 2; ++line) {
      EXPECT_EQ(std::string(world.catalogue[id][line].data(), CatalogueLineLength),
                copy.at("itemTexts")[id][line].get<std::string>())
          << "id " << id << " line " << line + 1;
    }
  }
}

TEST_F(BuiltInWorld, ASecondSetUpAfterAFreshWorldGivesTheSameBuilding) {
  // Kept as a copy, since world is reset next; the same seed then gives the second set-up the same
  // start.
  const World first = world;
  world = World{};
  console::SeedRandom(1);
  SetUpWorld();
  for (const Position& p : AllRooms()) {
    ASSERT_EQ(MazeCell(p), first.maze[p.floor][p.y][p.x]) << Where(p);
    ASSERT_EQ(ItemCell(p), first.items[p.floor][p.y][p.x]) << Where(p);
  }
  EXPECT_EQ(world.catalogue, first.catalogue);
}

// ---- RoamerStarts --------------------------------------------------------------------------

TEST_F(BuiltInWorld, RoamerStartsRepeatFivePlacesPerKindOnEveryFloor) {
  const json& rooftroubles = Facts().at("rooftroubleStarts");
  const json& mollermollers = Facts().at("mollermollerStarts");
  ASSERT_EQ(rooftroubles.size(), 5u);
  ASSERT_EQ(mollermollers.size(), 5u);
  for (int floor = 1; floor <= Floors; ++floor) {
    for (int k = 0; k < 5; ++k) {
      // Slots run floor by floor, five to a floor: floor 2 with k = 0 is slot 5 * 1 + 0 + 1 = 6,
      // and the other kind follows in the same order after LastRooftrouble.
      const int rooftrouble = 5 * (floor - 1) + k + 1;
      const int mollermoller = LastRooftrouble + rooftrouble;
      EXPECT_EQ(world.roamers[rooftrouble].position, Room(rooftroubles[k][0], rooftroubles[k][1], floor))
          << "slot " << rooftrouble;
      EXPECT_EQ(world.roamers[mollermoller].position, Room(mollermollers[k][0], mollermollers[k][1], floor))
          << "slot " << mollermoller;
    }
  }
}

// ---- StoredMaze ----------------------------------------------------------------------------

TEST_F(BuiltInWorld, MazeHoldsTheGivenRows) {
  // An empty list would let the loop below pass without checking a thing.
  ASSERT_FALSE(Facts().at("givenRows").empty());
  for (const json& given : Facts().at("givenRows")) {
    const int floor = given.at("floor"), row = given.at("row"), first = given.at("firstColumn");
    std::vector<int> stored;
    for (std::size_t i = 0; i < given.at("values").size(); ++i) {
      stored.push_back(world.maze[floor][row][first + static_cast<int>(i)]);
    }
    EXPECT_EQ(stored, given.at("values").get<std::vector<int>>()) << "floor " << floor << ", row " << row;
  }
}

TEST_F(BuiltInWorld, MazeValuesLieIn1To79) {
  for (const Position& p : AllRooms()) {
    // Cells are sets of flags; 0 would be a room without an exit.
    EXPECT_GE(MazeCell(p), 1) << Where(p);
    EXPECT_LE(MazeCell(p), 79) << Where(p);
  }
}

TEST_F(BuiltInWorld, OneStairwellJoinsAllFloors) {
  const json& stairwell = Facts().at("stairwell");
  for (const Position& p : AllRooms()) {
    // The stairwell has the same x and y on each floor, with one listed value per floor; elsewhere
    // neither stairs flag may be set.
    if (p.x == stairwell.at("x") && p.y == stairwell.at("y")) {
      EXPECT_EQ(MazeCell(p), stairwell.at("values")[p.floor - 1]) << "floor " << p.floor;
    } else {
      EXPECT_EQ(MazeCell(p) & (StairsDown | StairsUp), 0) << Where(p);
    }
  }
}

TEST_F(BuiltInWorld, DarkRoomsAreExactlyTheDarkBlocks) {
  for (const Position& p : AllRooms()) {
    bool inBlock = false;
    for (const json& block : Facts().at("darkBlocks")) {
      // Both end columns and both end rows belong to the block; only rooms on darkFloor can lie in
      // one.
      inBlock = inBlock || (p.floor == Facts().at("darkFloor") && p.x >= block.at("columns")[0] &&
                            p.x <= block.at("columns")[1] && p.y >= block.at("rows")[0] &&
                            p.y <= block.at("rows")[1]);
    }
    // Checks both ways: a lit room inside a block fails, and so does a dark one outside.
    EXPECT_EQ((MazeCell(p) & Dark) != 0, inBlock) << Where(p);
  }
}

TEST_F(BuiltInWorld, ThePlayersStartInTheGivenStartRooms) {
  const json& starts = Facts().at("startRooms");
  ASSERT_EQ(starts.size(), 2u);
  for (int player = 1; player <= 2; ++player) {
    const json& start = starts[player - 1];
    const Position room = Room(start.at("x"), start.at("y"), start.at("floor"));
    EXPECT_EQ(world.players[player].position, room) << "player " << player;
    EXPECT_EQ(MazeCell(room), start.at("value")) << "player " << player;
    EXPECT_EQ(ItemCell(room), Nothing) << "player " << player;
  }
}

TEST_F(BuiltInWorld, NoPassageLeadsOutOfTheBuilding) {
  for (const Position& p : AllRooms()) {
    for (std::int16_t direction = West; direction <= Up; ++direction) {
      if (AtEdge(p, direction)) {
        // The flag itself is tested, not CanStep, so a wrong table shows even if the rule of
        // passage would stop the mover.
        EXPECT_EQ(MazeCell(p) & DirectionBit(direction), 0) << Where(p) << " direction " << direction;
      }
    }
  }
}

TEST_F(BuiltInWorld, DeadEndsPerFloor) {
  for (int floor = 1; floor <= Floors; ++floor) {
    int count = 0;
    for (const Position& p : FloorRooms(floor)) count += ExitCount(MazeCell(p)) == 1;
    EXPECT_EQ(count, Facts().at("deadEnds")[floor - 1]) << "floor " << floor;
  }
}

TEST_F(BuiltInWorld, OnlyTheNamedOpeningsAreOneWay) {
  using Opening = std::tuple<int, int, int, int>;  // x, y, floor, CellFlags bit
  std::set<Opening> oneWay;
  for (const Position& p : AllRooms()) {
    for (std::int16_t direction = West; direction <= Up; ++direction) {
      // Edges are skipped first, so that Stepped stays within the building; a closed side cannot
      // be a one-way opening.
      if (AtEdge(p, direction) || !(MazeCell(p) & DirectionBit(direction))) continue;
      // Open from here but shut from the other side: going West from p, the room beyond lacks the
      // East flag.
      if (!(MazeCell(Stepped(p, direction)) & DirectionBit(Opposite(direction)))) {
        oneWay.insert({p.x, p.y, p.floor, DirectionBit(direction)});
      }
    }
  }
  std::set<Opening> named;
  for (const json& o : Facts().at("oneWayOpenings")) {
    named.insert({o.at("x").get<int>(), o.at("y").get<int>(), o.at("floor").get<int>(), o.at("bit").get<int>()});
  }
  EXPECT_FALSE(named.empty());
  // Equal sets mean no unlisted one-way opening and no listed one that is missing or open both
  // ways.
  EXPECT_EQ(oneWay, named);
}

TEST_F(BuiltInWorld, EveryRoomIsReachedFromBothStartRoomsAndLeadsBack) {
  for (const json& start : Facts().at("startRooms")) {
    const Position room = Room(start.at("x"), start.at("y"), start.at("floor"));
    // Reached holds no duplicates and stays inside the building, so a size of CellCount means each
    // room was found. The second call makes sure that no room beyond a one-way opening is a trap.
    EXPECT_EQ(Reached(room, false).size(), static_cast<std::size_t>(CellCount)) << "from " << Where(room);
    EXPECT_EQ(Reached(room, true).size(), static_cast<std::size_t>(CellCount)) << "back to " << Where(room);
  }
}

// ---- StoredItems ---------------------------------------------------------------------------

TEST_F(BuiltInWorld, UnderwaterFloorHoldsTheEverydayItemCounts) {
  // Adds up the empty rooms and the listed items. If the sum is Columns * Rows, no cell is left
  // for an unlisted id.
  int listed = Facts().at("emptyRooms")[0];
  EXPECT_EQ(Count(1, Nothing), listed);
  for (const json& entry : Facts().at("everydayCounts")) {
    const std::int16_t item = entry[0];
    EXPECT_EQ(Count(1, item), entry[1]) << "id " << item;
    listed += entry[1].get<int>();
  }
  EXPECT_EQ(listed, Columns * Rows) << "floor 1 holds ids beyond those listed";
}

TEST_F(BuiltInWorld, UnderwaterFloorRow1ReadsAsGiven) {
  std::vector<int> stored(world.items[1][1] + 1, world.items[1][1] + Columns + 1);
  EXPECT_EQ(stored, Facts().at("floor1Row1").get<std::vector<int>>());
}

TEST_F(BuiltInWorld, EmptyRoomsPerFloor) {
  for (int floor = 1; floor <= Floors; ++floor) {
    EXPECT_EQ(Count(floor, Nothing), Facts().at("emptyRooms")[floor - 1]) << "floor " << floor;
  }
}

TEST_F(BuiltInWorld, CellarAndHiTechFloorChangeOnlyArmour) {
  for (const json& c : Facts().at("armourChanges")) {
    const int floor = c.at("floor");
    const std::vector<Change> changes = DifferencesFromFloor1(floor);
    EXPECT_EQ(changes.size(), c.at("rooms").get<std::size_t>()) << "floor " << floor;
    int added = 0;
    for (const Change& change : changes) {
      EXPECT_TRUE(IsArmourChange(change)) << "floor " << floor << " at " << Where(change.room) << ": "
                                          << change.before << " -> " << change.after;
      // Counts the rooms that were empty on floor 1; the remaining changes are exchanges of
      // armour.
      added += change.before == Nothing;
    }
    EXPECT_EQ(added, c.at("added")) << "floor " << floor;
  }
}

TEST_F(BuiltInWorld, SpecialItemsLieAtTheirGroundFloorRoomsOnly) {
  for (const json& special : Facts().at("specialItems")) {
    const std::int16_t item = special.at("item");
    for (const json& room : special.at("rooms")) {
      // The pair is x, y, but the array wants the row before the column.
      EXPECT_EQ(world.items[3][room[1].get<int>()][room[0].get<int>()], item) << "at " << room.dump();
    }
    // The second pass looks for strays: a room with the item must be a listed one on floor 3. The
    // floor is tested here because SpecialItemAt ignores it.
    for (const Position& p : AllRooms()) {
      if (ItemCell(p) == item) {
        EXPECT_TRUE(p.floor == 3 && SpecialItemAt(p) == item) << "id " << item << " also at " << Where(p);
      }
    }
  }
}

TEST_F(BuiltInWorld, GroundFloorIsTheEverydayLayoutUnderItsSpecialItems) {
  const json& emptied = Facts().at("groundFloorEmptied");
  int vestsToShields = 0;
  int shieldsToVests = 0;
  for (const Change& change : DifferencesFromFloor1(3)) {
    const Position& p = change.room;
    // The order matters: special rooms and the one emptied room are taken out first, so the last
    // branch can demand an exchange of armour with nothing added.
    if (SpecialItemAt(p) != Nothing) {
      EXPECT_EQ(change.before, Nothing) << "a special item covers an everyday one at " << Where(p);
    } else if (p.x == emptied[0] && p.y == emptied[1]) {
      EXPECT_EQ(change.after, Nothing);
    } else {
      vestsToShields += change.before == KogelvrijVest && change.after == Schild;
      shieldsToVests += change.before == Schild && change.after == KogelvrijVest;
      EXPECT_TRUE(IsArmourChange(change) && change.before != Nothing)
          << "at " << Where(p) << ": " << change.before << " -> " << change.after;
    }
  }
  // Without this the emptied room might not differ from floor 1, and the branch for it above would
  // go unused unnoticed.
  EXPECT_NE(world.items[1][emptied[1].get<int>()][emptied[0].get<int>()], Nothing)
      << "the emptied room holds an everyday item the ground floor lacks";
  // One exchange each way leaves the numbers of vests and shields level, the emptied room aside.
  EXPECT_EQ(vestsToShields, 1);
  EXPECT_EQ(shieldsToVests, 1);
}

TEST_F(BuiltInWorld, ThingsShownInRoomsAreNeverLaidDown) {
  const std::set<int> forbidden = Facts().at("forbiddenItems").get<std::set<int>>();
  // Makes sure the list itself names these four ids, so the loop below really guards them.
  for (std::int16_t shown : {TipShown, RooftroubleShown, DarkRoomShown, MollermollerShown}) {
    EXPECT_TRUE(forbidden.count(shown)) << "id " << shown;
  }
  for (const Position& p : AllRooms()) {
    // Ids index world.catalogue, so they must lie in 0 to ItemIdCount - 1.
    EXPECT_GE(ItemCell(p), 0);
    EXPECT_LT(ItemCell(p), ItemIdCount);
    EXPECT_EQ(forbidden.count(ItemCell(p)), 0u) << "id " << ItemCell(p) << " at " << Where(p);
  }
}

}  // namespace
