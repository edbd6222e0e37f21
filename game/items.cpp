#include "game/items.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "console/console.h"
#include "game/counters.h"
#include "world/random_draws.h"
#include "game/sweeps.h"
#include "present/bitmap_text.h"
#include "present/picture_store.h"
#include "present/screen_places.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

constexpr int FrameShown = console::LightGreen;
constexpr int FrameErased = console::Black;
constexpr double WeaponSweepTicks = 0.1;
constexpr std::string_view BlankMessage = "                        ";  // 24 blanks

// What each player may pick up. The weapons, armour and diving suit of one character are
// no use to the other and stay where they lie.
constexpr std::int16_t Player1TakeSet[] = {
    BagagezuigerInDoos, Zwaard,     InstantTrapdoor, BountyhunterGeweer, Levenselyxer,    KogelvrijVest,
    BountyhunterDuikpak, AntiMuurElixer, Fakkel,    MollerInDoos,       SlapendeVleermuis, BoobytrapInDoos,
};
constexpr std::int16_t Player2TakeSet[] = {
    BagagezuigerInDoos, DoosSnorvelvoer, InstantTrapdoor, Levenselyxer, Lasergeweer,       SnorvelDuikpak,
    AntiMuurElixer,     Fakkel,          Schild,          MollerInDoos, SlapendeVleermuis, BoobytrapInDoos,
};

bool InTakeSet(int player, std::int16_t item) {
  if (player == 1) return std::find(std::begin(Player1TakeSet), std::end(Player1TakeSet), item) != std::end(Player1TakeSet);
  return std::find(std::begin(Player2TakeSet), std::end(Player2TakeSet), item) != std::end(Player2TakeSet);
}

int SelectedSlot(int player) {
  const PlayerStatus& status = play.status[player];
  return InventorySlot(status.selectedColumn, status.selectedRow);
}

void DrawSlot(int player, int slot) {
  DrawPicture(InventorySlotX(player, slot), InventorySlotY(slot),
              ItemPicture(world.players[player].inventory[slot]));
}

// One pixel around the slot's picture.
void DrawSelectionFrame(int player, int colour) {
  const PlayerStatus& status = play.status[player];
  const int x = InventoryColumnX(player, status.selectedColumn);
  const int y = InventoryRowY(status.selectedRow);
  console::DrawBox(x - 1, y - 1, x + PictureWidth, y + PictureHeight, colour);
}

// The cursor runs round: past the last row or column it comes back at the first.
std::int16_t Previous(std::int16_t place) { return static_cast<std::int16_t>(place == 1 ? 3 : place - 1); }
std::int16_t Next(std::int16_t place) { return static_cast<std::int16_t>(place == 3 ? 1 : place + 1); }

void DropSelected(int player) {
  std::int16_t& room = ItemCell(world.players[player].position);
  if (room != Nothing) return;
  std::int16_t& carried = world.players[player].inventory[SelectedSlot(player)];
  room = carried;
  carried = Nothing;
  DrawSlot(player, SelectedSlot(player));
  play.status[player].inventoryMode = false;
}

// Armour absorbs the whole hit; without it the hit takes 0 .. reach - 1 lives. The floor is
// not compared, so a player straight above or below is hit as well.
bool Hit(int user, int reach) {
  const int target = OtherPlayer(user);
  const Position& from = world.players[user].position;
  const Position& at = world.players[target].position;
  if (from.x != at.x || from.y != at.y) return false;
  if (play.status[target].armourCount < 1) {
    AddLives(target, -WholeDraw(reach));
  } else {
    AddArmour(target, -1);
  }
  if (user == 1) {
    RisingSweep(WeaponSweepTicks);
  } else {
    FallingSweep(WeaponSweepTicks);
  }
  return true;
}

// Traps and boxes are set into the user's room, which must be empty.
bool SetIntoRoom(int player, std::int16_t placed) {
  std::int16_t& room = ItemCell(world.players[player].position);
  if (room != Nothing) return false;
  room = placed;
  return true;
}

// A Levenselyxer first takes off a Bagagezuiger; only a player free of one gains the life.
// The immunity to a Bagagezuiger just unpacked (bagState 1) stays until its owner leaves the
// room: ending it here would let the room check of this very pass put that Bagagezuiger on
// the drinker's back.
void DrinkLevenselyxer(int player) {
  PlayerStatus& status = play.status[player];
  if (status.bagState == 0) {
    AddLives(player, 1);
    return;
  }
  if (status.bagState == -1) status.bagState = 0;
  console::Locate(MessageRow, MessageColumn(player));
  PrintBig(LeftAligned, BlankMessage);
}

// True when the item did its work and is used up.
bool UseItem(int player, std::int16_t item) {
  Player& user = world.players[player];
  PlayerStatus& status = play.status[player];
  switch (item) {
    case BagagezuigerInDoos:
      if (!SetIntoRoom(player, Bagagezuiger)) return false;
      status.bagState = 1;
      return true;
    case InstantTrapdoor:
      if (!SetIntoRoom(player, Valdeur)) return false;
      status.ownTrapdoor = true;
      return true;
    case Zwaard: return player == 1 && Hit(player, 4);
    case BountyhunterGeweer: return player == 1 && Hit(player, 6);
    case DoosSnorvelvoer: return player == 2 && Hit(player, 6);
    case Lasergeweer: return player == 2 && Hit(player, 4);
    case Levenselyxer: DrinkLevenselyxer(player); return true;
    case KogelvrijVest:
    case Schild:
      if (item != (player == 1 ? KogelvrijVest : Schild)) return false;
      AddArmour(player, 1);
      return true;
    case BountyhunterDuikpak:
    case SnorvelDuikpak:
      if (item != (player == 1 ? BountyhunterDuikpak : SnorvelDuikpak) || status.divingSuit) return false;
      status.divingSuit = true;
      return true;
    case AntiMuurElixer:
      // A second one while the first still works starts the three seconds afresh.
      user.wallElixirSince = console::ClockSeconds();
      return true;
    case Fakkel:
      if (user.torchLit) return false;
      user.torchLit = true;
      return true;
    case MollerInDoos: return SetIntoRoom(player, Moller);
    case SlapendeVleermuis: return SetIntoRoom(player, Vleermuis);
    case BoobytrapInDoos: return SetIntoRoom(player, Boobytrap);
    default: return false;
  }
}

// With a Bagagezuiger on the back only the Levenselyxer works; any other use is refused
// and closes the inventory. An item that does not work now stays, and so does the mode.
void UseSelected(int player) {
  PlayerStatus& status = play.status[player];
  const int slot = SelectedSlot(player);
  std::int16_t& carried = world.players[player].inventory[slot];
  if (status.bagState == -1 && carried != Levenselyxer) {
    status.inventoryMode = false;
    return;
  }
  if (!UseItem(player, carried)) return;
  carried = Nothing;
  DrawSlot(player, slot);
  status.inventoryMode = false;
}

}  // namespace

void TakeItem(int player) {
  Player& taker = world.players[player];
  std::int16_t& room = ItemCell(taker.position);
  if (!InTakeSet(player, room)) return;
  for (int slot = 1; slot <= InventorySlots; ++slot) {
    if (taker.inventory[slot] != Nothing) continue;
    taker.inventory[slot] = room;
    room = Nothing;
    DrawSlot(player, slot);
    return;
  }
}

// The cursor starts where it was when the mode was last left.
void EnterInventoryMode(int player) {
  DrawSelectionFrame(player, FrameShown);
  play.status[player].inventoryMode = true;
}

void InventoryKey(int player, PlayerAction action) {
  PlayerStatus& status = play.status[player];
  DrawSelectionFrame(player, FrameErased);
  switch (action) {
    case PlayerAction::North: status.selectedRow = Previous(status.selectedRow); break;
    case PlayerAction::South: status.selectedRow = Next(status.selectedRow); break;
    case PlayerAction::West: status.selectedColumn = Previous(status.selectedColumn); break;
    case PlayerAction::East: status.selectedColumn = Next(status.selectedColumn); break;
    case PlayerAction::Drop: DropSelected(player); break;
    case PlayerAction::Use: UseSelected(player); break;
    case PlayerAction::Take: status.inventoryMode = false; break;
    case PlayerAction::FloorUp:
    case PlayerAction::FloorDown: break;
  }
  if (status.inventoryMode) DrawSelectionFrame(player, FrameShown);
}
