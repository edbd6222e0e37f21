#include "game/encounters.h"

#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "game/counters.h"
#include "game/items.h"
#include "world/random_draws.h"
#include "game/sweeps.h"
#include "present/bitmap_text.h"
#include "present/picture_store.h"
#include "present/player_view.h"
#include "present/screen_places.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

constexpr double CatchSweepTicks = 1;
constexpr std::string_view BlankLine = "               ";  // 15 blanks
constexpr std::string_view RooftroubleLine = "  Rooftrouble  ";
constexpr std::string_view MollermollerLine = "  Mollermoller ";
constexpr std::string_view BagMessage = "bagagezuiger op je rug !";

bool IsRooftrouble(int roamer) { return roamer <= LastRooftrouble; }

// 2 when both players share the room: player 2's view then draws the meeting on both halves.
int PlayerInRoom(const Position& room) {
  int found = 0;
  if (room == world.players[1].position) found = 1;
  if (room == world.players[2].position) found = 2;
  return found;
}

// A Roamer shows in a view from the moment it arrives until the view is next redrawn.
void DrawRoamerInView(int player, int picture, std::string_view line) {
  DrawPicture(FixtureSlotX(player), RoomSlotY, picture);
  console::Locate(NameLineRow, FixtureNameColumn(player));
  PrintBig(LeftAligned, line);
  console::Locate(NameLineRow + 1, FixtureNameColumn(player));
  PrintBig(LeftAligned, BlankLine);
}

void DrawRoamerInViews(const Position& room, int picture, std::string_view line) {
  for (int player = 1; player <= 2; ++player) {
    if (world.players[player].position == room) DrawRoamerInView(player, picture, line);
  }
}

void PrintAt(int row, int column, std::string_view text) {
  console::Locate(row, column);
  console::PrintText(text);
}

// Only the room's real openings are cleared; its real walls stay drawn.
void OpenTrapWalls(int player) {
  const std::int16_t cell = MazeCell(world.players[player].position);
  if (cell & OpenWest) PrintAt(RoomBoxMiddleRow, WestWallColumn(player), " ");
  if (cell & OpenEast) PrintAt(RoomBoxMiddleRow, EastWallColumn(player), " ");
  if (cell & OpenNorth) PrintAt(RoomBoxNorthRow, NorthSouthWallColumn(player), "  ");
  if (cell & OpenSouth) PrintAt(RoomBoxSouthRow, NorthSouthWallColumn(player), "  ");
}

// The trap shuts all four sides, and the blank after the east wall clears the StairSign.
void CloseTrapWalls(int player) {
  PrintAt(RoomBoxNorthRow, NorthSouthWallColumn(player), console::Cp437("──"));
  PrintAt(RoomBoxMiddleRow, WestWallColumn(player), console::Cp437("│"));
  PrintAt(RoomBoxMiddleRow, EastWallColumn(player), console::Cp437("│ "));
  PrintAt(RoomBoxSouthRow, NorthSouthWallColumn(player), console::Cp437("──"));
}

// A Rooftrouble takes away a Valdeur and frees whoever it held, player 1 first.
void RooftroubleArrives(const Position& room) {
  std::int16_t& item = ItemCell(room);
  if (item == Valdeur) {
    item = Nothing;
    for (int player = 1; player <= 2; ++player) {
      if (world.players[player].position != room) continue;
      OpenTrapWalls(player);
      play.status[player].trapped = false;
    }
  }
  DrawRoamerInViews(room, ItemPicture(RooftroubleShown), RooftroubleLine);
}

// A Mollermoller eats a Moller.
void MollermollerArrives(const Position& room) {
  std::int16_t& item = ItemCell(room);
  if (item == Moller) item = Nothing;
  DrawRoamerInViews(room, ItemPicture(MollermollerShown), MollermollerLine);
}

// A Roamer that cannot go on turns and waits for its next step.
void StepRoamer(int roamer) {
  Roamer& mover = world.roamers[roamer];
  if (console::Random() < world.options.turnChance) TurnRoamer(roamer);
  if (CanStep(mover.position, mover.heading)) {
    mover.position = Stepped(mover.position, mover.heading);
  } else {
    TurnRoamer(roamer);
  }
}

void CatchSweep(int player) {
  if (player == 1) {
    RisingSweep(CatchSweepTicks);
  } else {
    FallingSweep(CatchSweepTicks);
  }
}

bool AllTipsCaught() {
  for (int tip = 1; tip <= TipCount; ++tip) {
    if (TipInBuilding(world.tips[tip])) return false;
  }
  return true;
}

// Each Tip in the room is worth 10..25 lives. When the last one is caught, Tips 1 and 2
// come back somewhere in the building; a Tip placed again in this very room is caught in
// the same press when its turn comes.
bool CatchTips(int player) {
  bool caught = false;
  for (int tip = 1; tip <= TipCount; ++tip) {
    if (!TipInBuilding(world.tips[tip]) || world.tips[tip] != world.players[player].position) continue;
    AddLives(player, 10 + WholeDraw(16));
    world.tips[tip] = Position{};
    CatchSweep(player);
    caught = true;
    if (AllTipsCaught()) {
      world.tips[1] = RandomRoom();
      world.tips[2] = RandomRoom();
    }
  }
  return caught;
}

std::int16_t GiftOf(int player) { return player == 1 ? BabySnorveltje : BibberendMens; }

}  // namespace

void RoamerStep() {
  for (int roamer = 1; roamer <= RoamerCount; ++roamer) {
    const int leftFrom = PlayerInRoom(world.roamers[roamer].position);
    StepRoamer(roamer);
    const Position& room = world.roamers[roamer].position;
    if (IsRooftrouble(roamer)) {
      RooftroubleArrives(room);
    } else {
      MollermollerArrives(room);
    }
    // Every Roamer clears an armed booby trap.
    if (ItemCell(room) == Boobytrap) ItemCell(room) = Nothing;
    // Roamers are not drawn by the views, so redrawing the room it stood in takes it away.
    if (leftFrom != 0) DrawPlayerView(leftFrom, play.meetingFlag);
  }
}

// Always onto one of the four headings of the two other axes: West/East (0, 1) turn to
// North, South, Down or Up, and so on round.
void TurnRoamer(int roamer) {
  std::int16_t& heading = world.roamers[roamer].heading;
  int turned = 2 * (heading / 2) + 2 + WholeDraw(4);
  if (turned > Up) turned -= 6;
  heading = static_cast<std::int16_t>(turned);
}

void CatchOrCollect(int player) {
  if (CatchTips(player)) return;
  std::int16_t& room = ItemCell(world.players[player].position);
  if (room == GiftOf(player)) {
    AddLives(player, 1);
    room = Nothing;
    return;
  }
  EnterInventoryMode(player);
}

// The player's own Valdeur holds them only once they have left the room and come back.
// It stays in the room, so it holds again after every key until a Rooftrouble takes it.
void ValdeurCheck(int player) {
  PlayerStatus& status = play.status[player];
  if (ItemCell(world.players[player].position) != Valdeur || status.ownTrapdoor) return;
  status.trapped = true;
  CloseTrapWalls(player);
}

// A Bagagezuiger jumps on the back, putting out the torch and pulling off the diving suit;
// one just unpacked here (bagState 1) waits until its owner has left the room once.
void BagagezuigerCheck(int player) {
  PlayerStatus& status = play.status[player];
  std::int16_t& room = ItemCell(world.players[player].position);
  if (room != Bagagezuiger || status.bagState == 1) return;
  status.bagState = -1;
  room = Nothing;
  console::Locate(MessageRow, MessageColumn(player));
  PrintBig(LeftAligned, BagMessage);
  world.players[player].torchLit = false;
  status.divingSuit = false;
}
