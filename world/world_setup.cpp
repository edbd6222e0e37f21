#include "world/world_setup.h"

#include "console/console.h"
#include "world/built_in_world.h"
#include "world/item_ids.h"
#include "world/random_draws.h"
#include "world/world.h"

namespace {

// A cell that gets no passage from its west, north or lower neighbour and cannot win one of
// its own (its chances are 0, or too small to come up) would be retried for ever. After this
// many tries it stays a sealed room instead, so set-up always ends quickly.
constexpr int SealedRoomTries = 10000;
constexpr int DeadEndTries = 100;

void PlaceTips() {
  for (int t = 1; t <= TipCount; ++t) {
    world.tips[t] = RandomRoom();
  }
}

void PlaceRoamers() {
  for (int r = 1; r <= RoamerCount; ++r) {
    Position& roamer = world.roamers[r].position;
    roamer.x = static_cast<std::int16_t>(NextBuiltInNumber());
    roamer.y = static_cast<std::int16_t>(NextBuiltInNumber());
    roamer.floor = static_cast<std::int16_t>(NextBuiltInNumber());
  }
}

void ReadCatalogueLine(CatalogueLine& line) {
  const std::string text = NextBuiltInText();
  line.fill(' ');
  for (std::size_t i = 0; i < line.size() && i < text.size(); ++i) line[i] = text[i];
}

}  // namespace

void SetUpWorld() {
  world.players[1].position = {1, 1, 3};
  world.players[2].position = {Columns, Rows, 3};
  world.players[1].lives = world.players[2].lives = 6;
  PlaceTips();
  PlaceRoamers();
  // The stored values are read even where they are replaced, so the item names always come
  // from the same place in the data.
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) {
        world.maze[f][y][x] = static_cast<std::int16_t>(NextBuiltInNumber());
        if (world.options.generateMaze) GenerateCell(x, y, f);
      }
    }
  }
  for (int f = 1; f <= Floors; ++f) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) {
        world.items[f][y][x] = static_cast<std::int16_t>(NextBuiltInNumber());
        if (world.options.randomItems) world.items[f][y][x] = PickRandomItem();
      }
    }
  }
  for (auto& lines : world.catalogue) {
    ReadCatalogueLine(lines[0]);
    ReadCatalogueLine(lines[1]);
  }
  ResetBuiltInCursor();
}

void GenerateCell(int x, int y, int floor) {
  const GameOptions& o = world.options;
  std::int16_t& cell = world.maze[floor][y][x];
  cell = 0;
  if (console::Random() < o.darkChance) cell = Dark;
  for (int tries = 1;; ++tries) {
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
    if (cell == 0 && tries >= SealedRoomTries) break;
  }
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
