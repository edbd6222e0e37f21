#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "world/item_ids.h"
#include "world/random_draws.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

void SetUpWith(const GameOptions& options, double seed, long long tryBudget = SetUpTryBudget) {
  world = World{};
  world.options = options;
  console::SeedRandom(seed);
  SetUpWorld(tryBudget, nullptr);
}

// Half a second of tries: settings that need more show the rule beyond the budget quickly.
constexpr long long QuickBudget = SetUpTriesPerSecond / 2;

// Every passage and stairwell matches its neighbour's, nothing leads out, no other bits.
void ExpectBuildingInvariants(bool noZeroCells, const std::string& what) {
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) {
        const std::int16_t cell = world.maze[f][y][x];
        SCOPED_TRACE(what + " cell " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(f));
        ASSERT_EQ(cell & ~(ExitBits | Dark), 0);
        if (noZeroCells) {
          ASSERT_NE(cell, 0);
        }
        for (std::int16_t d = West; d <= Up; ++d) {
          if (AtEdge({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(f)}, d)) {
            ASSERT_EQ(cell & DirectionBit(d), 0) << "leads out of the building";
          }
        }
        if (x < Columns) {
          ASSERT_EQ((cell & OpenEast) != 0, (world.maze[f][y][x + 1] & OpenWest) != 0);
        }
        if (y < Rows) {
          ASSERT_EQ((cell & OpenSouth) != 0, (world.maze[f][y + 1][x] & OpenNorth) != 0);
        }
        if (f < Floors) {
          ASSERT_EQ((cell & StairsUp) != 0, (world.maze[f + 1][y][x] & StairsDown) != 0);
        }
      }
    }
  }
}

// An order-sensitive checksum of every cell of the building.
std::uint32_t BuildingSum() {
  std::uint32_t sum = 2166136261u;
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) sum = (sum ^ static_cast<std::uint16_t>(world.maze[f][y][x])) * 16777619u;
    }
  }
  return sum;
}

}  // namespace

TEST(SetUpWorld, PlayersTipsAndRoamersStartWhereTheyShould) {
  SetUpWith(DefaultOptions, 7);
  EXPECT_EQ(world.players[1].position, (Position{1, 1, 3}));
  EXPECT_EQ(world.players[2].position, (Position{17, 20, 3}));
  EXPECT_EQ(world.players[1].lives, 6);
  EXPECT_EQ(world.players[2].lives, 6);
  for (int t = 1; t <= TipCount; ++t) {
    const Position& tip = world.tips[t];
    EXPECT_TRUE(tip.x >= 1 && tip.x <= 17 && tip.y >= 1 && tip.y <= 20 && tip.floor >= 1 && tip.floor <= 4);
  }
  EXPECT_EQ(world.roamers[1].position, (Position{1, 10, 1}));
  EXPECT_EQ(world.roamers[40].position, (Position{6, 20, 4}));
  for (int r = 1; r <= RoamerCount; ++r) EXPECT_EQ(world.roamers[r].heading, West);
  EXPECT_EQ(std::string(world.catalogue[7][0].data(), 15), "Baby-snorveltje");
}

TEST(SetUpWorld, TipsAreTheFirstDrawsXThenYThenFloor) {
  world = World{};
  world.options = DefaultOptions;
  world.options.generateMaze = world.options.randomItems = false;
  std::vector<float> draws;
  for (int t = 0; t < TipCount; ++t) {
    draws.push_back(0.0f);                 // x 1
    draws.push_back(0.99f);                // y 20
    draws.push_back(static_cast<float>(t % 4) / 4.0f + 0.01f);  // floor 1..4
  }
  console::ScriptRandom(draws);
  SetUpWorld();
  EXPECT_EQ(console::ScriptedRandomLeft(), 0u);
  for (int t = 1; t <= TipCount; ++t) EXPECT_EQ(world.tips[t], (Position{1, 20, static_cast<std::int16_t>((t - 1) % 4 + 1)}));
}

TEST(SetUpWorld, GeneratedBuildingsKeepTheInvariantsOverManySeeds) {
  for (int seed = 1; seed <= 40; ++seed) {
    SetUpWith(DefaultOptions, seed);
    ExpectBuildingInvariants(true, "seed " + std::to_string(seed));
    int dark = 0, deadEnds = 0;
    for (int f = 1; f <= Floors; ++f) {
      for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x) {
          dark += (world.maze[f][y][x] & Dark) != 0;
          deadEnds += ExitCount(world.maze[f][y][x]) < 2;
        }
      }
    }
    EXPECT_GT(dark, 20) << "about 5 % of 1360 rooms are dark";
    EXPECT_LT(dark, 120);
    EXPECT_LT(deadEnds, 20) << "dead ends are avoided";
  }
}

TEST(SetUpWorld, ExtremeSettingsEndQuicklyAndKeepTheRules) {
  struct Case {
    const char* name;
    float passage, stair, dark;
    bool avoidDeadEnds;
    bool noZeroCells;
  } cases[] = {
      {"all open", 1, 1, 0, true, true},
      {"all dark", 0.5f, 0.2f, 1, true, true},
      {"no passages, no stairs", 0, 0, 0, true, true},
      {"no passages, no stairs, dead ends allowed", 0, 0, 0, false, true},
      {"tiny chances", 1e-9f, 1e-9f, 0, true, true},
      {"no stairs", 0.5f, 0, 0, false, true},
      {"dead ends allowed", 0.5f, 0.2f, 0.05f, false, true},
  };
  for (const Case& c : cases) {
    GameOptions o = DefaultOptions;
    o.passageChance = c.passage;
    o.stairChance = c.stair;
    o.darkChance = c.dark;
    o.avoidDeadEnds = c.avoidDeadEnds;
    SetUpWith(o, 3, QuickBudget);
    ExpectBuildingInvariants(c.noZeroCells, c.name);
    int stairs = 0, dark = 0;
    for (int f = 1; f <= Floors; ++f) {
      for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x) {
          stairs += (world.maze[f][y][x] & (StairsUp | StairsDown)) != 0;
          dark += (world.maze[f][y][x] & Dark) != 0;
        }
      }
    }
    if (c.stair == 0) {
      EXPECT_EQ(stairs, 0) << c.name;
    }
    if (c.dark == 1) {
      EXPECT_EQ(dark, CellCount) << c.name;
    }
    if (c.dark == 0) {
      EXPECT_EQ(dark, 0) << c.name;
    }
  }
}

TEST(GenerateCell, TheLastCellIsRescuedWithOneExitNorth) {
  GameOptions o = DefaultOptions;
  o.passageChance = o.stairChance = o.darkChance = 0;
  SetUpWith(o, 5);
  EXPECT_EQ(world.maze[4][20][17], OpenNorth);
  EXPECT_EQ(world.maze[4][19][17] & OpenSouth, OpenSouth);
}

// A cell that can win nothing is joined by rule: west, in the first column north, and the
// first cell of a floor east; a dark room stays sealed unless a player starts in it.
TEST(GenerateCell, ACellThatWinsNothingIsJoinedToItsNeighbours) {
  GameOptions o = DefaultOptions;
  o.passageChance = o.stairChance = o.darkChance = 0;
  o.avoidDeadEnds = false;
  SetUpWith(o, 5);
  EXPECT_EQ(world.maze[2][1][1], OpenEast | OpenSouth) << "a floor's first cell, and the cell below it";
  EXPECT_EQ(world.maze[2][1][2], OpenWest | OpenEast) << "joined by the next cell as well";
  EXPECT_EQ(world.maze[2][5][1], OpenNorth | OpenSouth | OpenEast) << "first column: north";
  EXPECT_EQ(world.maze[3][20][17], OpenWest) << "player 2's start, the corner";
  EXPECT_EQ(world.maze[3][20][16], OpenWest | OpenEast);

  o.darkChance = 1;
  SetUpWith(o, 5);
  EXPECT_EQ(world.maze[2][7][7], Dark) << "a dark room may stay sealed";
  EXPECT_EQ(world.maze[3][1][1], Dark | OpenEast) << "player 1's start has a way out";
  EXPECT_EQ(world.maze[3][1][2], Dark | OpenWest);
  EXPECT_EQ(world.maze[3][20][17], Dark | OpenWest) << "player 2's start has a way out";
  EXPECT_EQ(world.maze[3][20][16], Dark | OpenEast);
}

// The rule draws nothing: a cell joined by it takes exactly the draws it took before.
TEST(GenerateCell, JoiningAClosedCellDrawsNothing) {
  world = World{};
  world.options = DefaultOptions;
  world.options.passageChance = world.options.stairChance = world.options.darkChance = 0;
  world.options.avoidDeadEnds = false;
  std::vector<float> draws(1 + 3 * 10000, 0.5f);
  draws.push_back(0.25f);  // would be the next cell's first draw
  console::ScriptRandom(draws);
  GenerateCell(5, 5, 1);
  EXPECT_EQ(world.maze[1][5][5], OpenWest);
  EXPECT_EQ(world.maze[1][5][4], OpenEast);
  EXPECT_EQ(console::ScriptedRandomLeft(), 1u);
  console::ScriptRandom({});
}

// Per cell: the dark draw once, then per try the east, south and stair draws.
TEST(GenerateCell, DrawOrderAndRetriesOnlyAddPassages) {
  world = World{};
  world.options = DefaultOptions;
  console::ScriptRandom({0.01f,               // dark
                         0.9f, 0.9f, 0.9f,    // try 1: nothing; a dark cell still retries for two exits
                         0.1f, 0.9f, 0.9f,    // try 2: east
                         0.9f, 0.1f, 0.9f});  // try 3: south: two exits
  GenerateCell(5, 5, 2);
  EXPECT_EQ(world.maze[2][5][5], Dark | OpenEast | OpenSouth);
  EXPECT_EQ(console::ScriptedRandomLeft(), 0u);

  world.options.avoidDeadEnds = false;
  console::ScriptRandom({0.9f, 0.9f, 0.1f, 0.9f});  // light; try 1 wins south: done at once
  GenerateCell(6, 5, 2);
  EXPECT_EQ(world.maze[2][5][6], OpenSouth | OpenWest) << "west from the neighbour's east";
  EXPECT_EQ(console::ScriptedRandomLeft(), 0u);
}

TEST(GenerateCell, WithDeadEndsAvoidedAOneExitCellEndsAfterTry101) {
  world = World{};
  world.options = DefaultOptions;
  world.options.passageChance = 0;
  world.options.stairChance = 0;
  world.maze[1][5][4] = OpenEast;  // the west neighbour opens towards the cell
  std::vector<float> draws(1 + 3 * 101, 0.5f);
  draws.push_back(0.25f);  // would be the next cell's first draw
  console::ScriptRandom(draws);
  GenerateCell(5, 5, 1);
  EXPECT_EQ(world.maze[1][5][5], OpenWest);
  EXPECT_EQ(console::ScriptedRandomLeft(), 1u);
  console::ScriptRandom({});
}

TEST(PickRandomItem, EveryROfTheTableGivesItsItem) {
  const std::int16_t expected[102] = {
      0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  1,  1,  2,  2,  2,  2,  2,  2,  2,  2,  3,  3,  3,
      3,  3,  3,  3,  3,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,  5,  5,  5,  5,  6,  6,  6,  6,  7,  7,  7,
      7,  8,  8,  9,  10, 10, 10, 10, 10, 10, 11, 11, 11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 21, 22, 23, 23,
      23, 23, 24, 24, 26, 26, 26, 26, 27, 27, 27, 27, 28, 29, 29, 29, 29, 30, 31, 31, 31, 31, 32, 34};
  for (int r = 0; r <= 101; ++r) {
    console::ScriptRandom({(static_cast<float>(r) + 0.5f) / 102.0f});
    EXPECT_EQ(PickRandomItem(), expected[r]) << "r = " << r;
  }
  console::ScriptRandom({0.999999f});
  EXPECT_EQ(PickRandomItem(), MagischeSpiegel);
}

TEST(SetUpWorld, StoredItemsLieUnchangedOverAGeneratedBuilding) {
  GameOptions o = DefaultOptions;
  o.randomItems = false;
  SetUpWith(o, 11);
  World generated = world;
  o.generateMaze = false;
  SetUpWith(o, 11);
  EXPECT_EQ(std::memcmp(generated.items, world.items, sizeof world.items), 0);
  EXPECT_EQ(world.maze[3][1][1], 6);
  EXPECT_EQ(world.maze[3][20][17], 8);
  int stairwells = 0;
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) stairwells += (world.maze[f][y][x] & (StairsUp | StairsDown)) != 0;
    }
  }
  EXPECT_EQ(stairwells, 4) << "only the stairwell at (9, 10), on every floor";
}

namespace {

// The rooms player 1 can reach from the start, through the exits of the rooms stood in.
int ReachableRooms() {
  bool seen[Floors + 1][Rows + 1][Columns + 1] = {};
  std::vector<Position> todo{world.players[1].position};
  seen[todo[0].floor][todo[0].y][todo[0].x] = true;
  int reached = 0;
  while (!todo.empty()) {
    const Position p = todo.back();
    todo.pop_back();
    ++reached;
    for (std::int16_t d = West; d <= Up; ++d) {
      if (!CanStep(p, d)) continue;
      const Position q = Stepped(p, d);
      if (seen[q.floor][q.y][q.x]) continue;
      seen[q.floor][q.y][q.x] = true;
      todo.push_back(q);
    }
  }
  return reached;
}

}  // namespace

// With chances as small as the options screen takes, down to 0, no room is left closed: a
// cell that wins no exit in its tries is joined to its neighbours. With every chance 0 only
// that rule opens passages, and then a whole floor is one maze.
TEST(SetUpWorld, TinyChancesLeaveNoRoomClosed) {
  struct Case {
    float passage;
    bool avoidDeadEnds;
  } cases[] = {{0.0001f, false}, {1e-6f, false}, {1e-6f, true}, {1e-9f, false},
               {1e-9f, true},    {0, false},     {0, true}};
  for (const Case& c : cases) {
    GameOptions o = DefaultOptions;
    o.passageChance = c.passage;
    o.stairChance = 0;
    o.darkChance = 0;
    o.avoidDeadEnds = c.avoidDeadEnds;
    const std::string name = "passages " + std::to_string(c.passage) + (c.avoidDeadEnds ? " avoiding dead ends" : "");
    {
      SetUpWith(o, 1, QuickBudget);
      ExpectBuildingInvariants(true, name);
      for (int f = 1; f <= Floors; ++f) {
        for (int y = 1; y <= Rows; ++y) {
          for (int x = 1; x <= Columns; ++x) {
            EXPECT_GE(ExitCount(world.maze[f][y][x]), 1) << name << ": " << x << "," << y << "," << f;
          }
        }
      }
      if (c.passage == 0) {
        EXPECT_EQ(ReachableRooms(), Columns * Rows) << name << ": all of player 1's floor";
      }
    }
  }
}

// The rule only touches cells that ended closed: settings that always ended soundly give
// the building they gave before, and the same random stream after it.
TEST(SetUpWorld, SoundSettingsGiveTheSameBuildingAsBefore) {
  // A checksum of every cell and the next draw after set-up, taken before the rule existed.
  struct Case {
    float passage, stair, dark;
    bool avoidDeadEnds;
    double seed;
    std::uint32_t sum;
    float nextDraw;
  } cases[] = {
      {0.5f, 0.2f, 0.05f, true, 1, 0x996505acu, 0.709225059f},   // the defaults
      {0.5f, 0.2f, 0.05f, true, 7, 0x19f07c5au, 0.920433044f},
      {1, 1, 0, true, 3, 0xc83bd9a5u, 0.0190138817f},               // all open
      {0.5f, 0.2f, 1, true, 3, 0x4bdd88b7u, 0.541490972f},          // all dark
      {0.5f, 0, 0, false, 3, 0xc2c01175u, 0.0404462814f},           // no stairs, dead ends
      {0.5f, 0.2f, 0.05f, false, 3, 0x5f4f24bfu, 0.70808208f},      // three sealed dark rooms
      {0.02f, 0.01f, 0.05f, true, 4, 0x8790c3e1u, 0.0917276144f},   // rare, yet always won
  };
  for (const Case& c : cases) {
    GameOptions o = DefaultOptions;
    o.passageChance = c.passage;
    o.stairChance = c.stair;
    o.darkChance = c.dark;
    o.avoidDeadEnds = c.avoidDeadEnds;
    SetUpWith(o, c.seed);
    EXPECT_EQ(BuildingSum(), c.sum) << c.passage << " " << c.stair << " " << c.dark << " seed " << c.seed;
    EXPECT_EQ(console::Random(), c.nextDraw) << "seed " << c.seed;
  }
}

TEST(TriesBeforeSealing, GrowWhileTheChancesShrinkWithinTheSetUpsBudget) {
  world = World{};
  world.options = DefaultOptions;
  struct Case {
    const char* name;
    float passage, stair;
    int x, y, floor;
    long long budgetLeft;
    long long tries;
  } cases[] = {
      {"defaults", 0.5f, 0.2f, 5, 5, 2, SetUpTryBudget, 10000},
      {"no chance at all", 0, 0, 5, 5, 2, SetUpTryBudget, 10000},
      {"the corner cannot use its passage draws", 0.5f, 0, 17, 20, 2, SetUpTryBudget, 10000},
      // Two passage draws of 1e-4 (1,678 of 2^24 values): 30 / (1 - (1 - p)^2) tries.
      {"passages of 0.01 %", 0.0001f, 0, 5, 5, 2, SetUpTryBudget, 149983},
      {"the budget caps the tries", 1e-9f, 1e-9f, 5, 5, 2, 2'000'000, 2'000'000},
      {"never fewer than 10,000", 1e-9f, 1e-9f, 5, 5, 2, 0, 10000},
  };
  for (const Case& c : cases) {
    world.options.passageChance = c.passage;
    world.options.stairChance = c.stair;
    EXPECT_EQ(TriesBeforeSealing(c.x, c.y, c.floor, c.budgetLeft), c.tries) << c.name;
  }
}

namespace {

// The building as the bare procedure gives it, cell by cell with no bound on the tries, save
// for a cell whose own draws cannot win a bit: it gets the set-up's 10,000 tries and is then
// joined by the set-up's rule (without that bound the procedure would never end there).
void SetUpByTheBareProcedure(const GameOptions& options, double seed, std::int16_t (&maze)[Floors + 1][Rows + 1][Columns + 1]) {
  console::SeedRandom(seed);
  for (int t = 1; t <= TipCount; ++t) (void)RandomRoom();
  std::memset(maze, 0, sizeof maze);
  const GameOptions& o = options;
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) {
        std::int16_t cell = console::Random() < o.darkChance ? Dark : 0;
        const bool winsNothing = (x == Columns || o.passageChance == 0) && (y == Rows || o.passageChance == 0) &&
                                 (f == Floors || o.stairChance == 0) && !(x == Columns && y == Rows && f == Floors);
        for (long long tries = 1;; ++tries) {
          if (console::Random() < o.passageChance) cell |= OpenEast;
          if (console::Random() < o.passageChance) cell |= OpenSouth;
          if (console::Random() < o.stairChance) cell |= StairsUp;
          if (y == 1) cell &= ~OpenNorth;
          if (y == Rows) cell &= ~OpenSouth;
          if (x == 1) cell &= ~OpenWest;
          if (x == Columns) cell &= ~OpenEast;
          if (f == 1) cell &= ~StairsDown;
          if (f == Floors) cell &= ~StairsUp;
          if (x > 1 && (maze[f][y][x - 1] & OpenEast)) cell |= OpenWest;
          if (y > 1 && (maze[f][y - 1][x] & OpenSouth)) cell |= OpenNorth;
          if (f > 1 && (maze[f - 1][y][x] & StairsUp)) cell |= StairsDown;
          if (x == Columns && y == Rows && f == Floors && cell == 0) maze[f][y - 1][x] |= OpenSouth;
          if (cell != 0 && (!o.avoidDeadEnds || ExitCount(cell) >= 2 || tries > 100)) break;
          if (winsNothing && cell == 0 && tries >= 10000) break;
        }
        const bool startRoom = (x == 1 && y == 1 && f == 3) || (x == Columns && y == Rows && f == 3);
        if (ExitCount(cell) == 0 && (cell == 0 || startRoom)) {
          if (x > 1) {
            cell |= OpenWest;
            maze[f][y][x - 1] |= OpenEast;
          } else if (y > 1) {
            cell |= OpenNorth;
            maze[f][y - 1][x] |= OpenSouth;
          } else {
            cell |= OpenEast;
          }
        }
        maze[f][y][x] = cell;
      }
    }
  }
}

}  // namespace

// At a passage chance of 0.0005 % the procedure takes about 75 million tries: well within the
// budget, so every cell wins its exits by its own draws, as the procedure has them; none is
// joined by rule. A budget too small for them gives a building that differs in hundreds of
// cells.
TEST(SetUpWorld, TinyChancesGiveTheBareProceduresBuildingWithinTheBudget) {
  GameOptions o = DefaultOptions;
  o.passageChance = 0.000005f;
  o.stairChance = 0;
  static std::int16_t bare[Floors + 1][Rows + 1][Columns + 1];
  SetUpByTheBareProcedure(o, 1, bare);
  SetUpWith(o, 1);
  int differing = 0;
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) differing += world.maze[f][y][x] != bare[f][y][x];
    }
  }
  EXPECT_EQ(differing, 0);

  SetUpWith(o, 1, QuickBudget);
  differing = 0;
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) differing += world.maze[f][y][x] != bare[f][y][x];
    }
  }
  EXPECT_GT(differing, 100) << "half a second of tries is not enough here";
}

// The set-up tells how far it is once for every second's worth of tries, counted from 1.
TEST(SetUpWorld, ALongSetUpTellsEachSecondOfTries) {
  GameOptions o = DefaultOptions;
  o.passageChance = 1e-9f;
  o.stairChance = 1e-9f;
  static std::vector<int> told;
  told.clear();
  world = World{};
  world.options = o;
  console::SeedRandom(2);
  // A draw below 1e-9 is one of 2^24 values: a cell wins after some five million tries, so
  // the seconds fall in the middle of cells, and the budget is spent by the first few dozen.
  SetUpWorld(SetUpTriesPerSecond * 21 / 10, [](int seconds) { told.push_back(seconds); });
  EXPECT_EQ(told, (std::vector<int>{1, 2}));

  told.clear();
  world = World{};
  world.options = DefaultOptions;
  console::SeedRandom(2);
  SetUpWorld(SetUpTryBudget, [](int seconds) { told.push_back(seconds); });
  EXPECT_TRUE(told.empty()) << "the defaults are quick";
}
