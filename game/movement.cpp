#include "game/movement.h"

#include "console/console.h"
#include "game/counters.h"
#include "world/random_draws.h"
#include "game/sweeps.h"
#include "present/picture_store.h"
#include "present/screen_places.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

constexpr int UnderwaterFloor = 1;
constexpr double DrowningFrequency = 100;
constexpr double HazardTicks = 1;

// The portrait of each player on floors 1..4: diving gear below, the ground-floor picture
// on floor 3.
constexpr int Portraits[3][Floors + 1] = {
    {},
    {0, RowdellUnderwaterPortrait, RowdellCellarPortrait, RowdellPortrait, RowdellHiTechPortrait},
    {0, BlankoUnderwaterPortrait, BlankoCellarPortrait, BlankoPortrait, BlankoHiTechPortrait},
};

bool ElixirActive(int player) { return world.players[player].wallElixirSince > 0; }

// The building's edge stops everyone; the elixir only opens what lies within it.
bool StepAllowed(int player, std::int16_t direction) {
  const Position& at = world.players[player].position;
  if (AtEdge(at, direction)) return false;
  if (!(MazeCell(at) & DirectionBit(direction)) && !ElixirActive(player)) return false;
  return !play.status[player].trapped;
}

void DrawPortrait(int player) {
  DrawPicture(PortraitX(player), PortraitY, Portraits[player][world.players[player].position.floor]);
}

// Armour takes the blow if there is any left.
void StruckByTrap(int player) {
  if (play.status[player].armourCount > 0) {
    AddArmour(player, -1);
  } else {
    AddLives(player, -1);
  }
  FallingSweep(HazardTicks);
}

// The bat picks one of the nine slots blindly; an empty one flashes too and costs nothing.
void BatSteals(int player) {
  const int slot = WholeDraw(InventorySlots) + 1;
  std::int16_t& carried = world.players[player].inventory[slot];
  const int x = InventorySlotX(player, slot);
  const int y = InventorySlotY(slot);
  DrawPicture(-x, y, ItemPicture(carried));
  FallingSweep(HazardTicks);
  DrawPicture(x, y, NothingPicture);
  carried = Nothing;
}

}  // namespace

void MovePlayer(int player, std::int16_t direction) {
  if (!StepAllowed(player, direction)) return;
  Position& at = world.players[player].position;
  at = Stepped(at, direction);
  AfterMove(player);
  if (direction == Up || direction == Down) DrawPortrait(player);
}

void AfterMove(int player) {
  PlayerStatus& status = play.status[player];
  // The immunities to a Valdeur set and a Bagagezuiger unpacked here end on leaving the
  // room; a Bagagezuiger on the back (-1) stays.
  status.ownTrapdoor = false;
  if (status.bagState == 1) status.bagState = 0;

  const Position& at = world.players[player].position;
  if (at.floor == UnderwaterFloor && !status.divingSuit) {
    AddLives(player, -1);
    console::Tone(DrowningFrequency, HazardTicks);
  }
  // Moller and bat stay in the room and strike again on every visit. A booby trap and a
  // mirror act once: the view that shows them clears the room, and in a dark room without a
  // lit torch, which no view shows, they are used up here.
  std::int16_t& item = ItemCell(at);
  switch (item) {
    case Moller: StruckByTrap(player); break;
    case Vleermuis: BatSteals(player); break;
    case Boobytrap: StruckByTrap(player); break;
    case MagischeSpiegel: AddLives(player, 10); break;
    default: return;
  }
  const bool actsOnce = item == Boobytrap || item == MagischeSpiegel;
  if (actsOnce && !SeesRoom(player)) item = Nothing;
}
