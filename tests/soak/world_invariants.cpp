/*
 * Tests the global world and play state against fixed rules and describes each breach in words.
 * WorldFaults passes one collector through the grids, the players and then the tables; nothing is
 * altered on the way, so it can run at any poll. The soak's backend calls it when the game starts,
 * after handled keys and at intervals while idle, and stops the run when the list is not empty.
 */
#include "soak/world_invariants.h"

#include <cstring>
#include <string>

#include "world/item_ids.h"
#include "game/play_state.h"

namespace {

constexpr std::size_t FaultLimit = 8;  // enough to see a pattern, short enough to read

struct Faults {
  std::vector<std::string> found;
  void Add(std::string what) {
    // Faults past the limit are dropped while the checks run on. The order of the checks thus
    // decides what is reported: eight bad cells in the grids leave no space for a fault of a
    // player or a Roamer.
    if (found.size() < FaultLimit) found.push_back(std::move(what));
  }
};

std::string Text(const Position& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.floor) + ")";
}

// Both ends are included and rooms count from 1, so a position with any coordinate 0 is outside.
bool InBuilding(const Position& p) {
  return p.x >= 1 && p.x <= Columns && p.y >= 1 && p.y <= Rows && p.floor >= 1 && p.floor <= Floors;
}

bool Between(int value, int low, int high) { return value >= low && value <= high; }

void CheckGrids(const decltype(World::maze)& mazeAtStart, Faults& faults) {
  if (std::memcmp(world.maze, mazeAtStart, sizeof world.maze) != 0) faults.Add("the maze changed during play");
  for (int f = 0; f <= Floors; ++f) {
    for (int y = 0; y <= Rows; ++y) {
      for (int x = 0; x <= Columns; ++x) {
        const int item = world.items[f][y][x];
        // Called only once a fault is found, so sound cells cost no string building. The casts are
        // needed because braces refuse to narrow an int.
        const auto cell = [&] {
          return Text(Position{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                               static_cast<std::int16_t>(f)});
        };
        // Index 0 of each axis is storage, never a room: anything there came from a
        // position outside the building.
        if (f == 0 || y == 0 || x == 0) {
          // Testing the maze for 0 here adds to the comparison above: a storage cell already
          // written when the copy was taken would match that copy, yet is caught here.
          if (item != Nothing || world.maze[f][y][x] != 0) faults.Add("storage cell " + cell() + " was written");
        } else if (!CanLieInARoom(item)) {
          faults.Add("room " + cell() + " holds ItemId " + std::to_string(item));
        }
      }
    }
  }
}

void CheckPlayers(Faults& faults) {
  for (int p = 1; p <= 2; ++p) {
    const Player& player = world.players[p];
    const PlayerStatus& status = play.status[p];
    const std::string who = "player " + std::to_string(p);
    if (!InBuilding(player.position)) faults.Add(who + " stands outside the building at " + Text(player.position));
    if (player.inventory[0] != Nothing) faults.Add(who + "'s unused slot 0 holds " + std::to_string(player.inventory[0]));
    for (int slot = 1; slot <= InventorySlots; ++slot) {
      if (!CanLieInARoom(player.inventory[slot])) {
        faults.Add(who + "'s slot " + std::to_string(slot) + " holds ItemId " + std::to_string(player.inventory[slot]));
      }
    }
    if (!Between(status.selectedColumn, 1, 3) || !Between(status.selectedRow, 1, 3)) {
      faults.Add(who + "'s cursor is at column " + std::to_string(status.selectedColumn) + ", row " +
                 std::to_string(status.selectedRow));
    }
    if (!Between(status.bagState, -1, 1)) faults.Add(who + "'s bagState is " + std::to_string(status.bagState));
    if (status.armourCount < 0) faults.Add(who + "'s armour is " + std::to_string(status.armourCount));
  }
  // The loop starts at 1, so entry 0 needs its own test; a changed position there means something
  // wrote through index 0.
  if (world.players[0].position != Position{}) faults.Add("the unused player 0 moved");
}

void CheckTables(Faults& faults) {
  if (world.tips[0] != Position{}) faults.Add("the unused Tip 0 moved");
  for (int t = 1; t <= TipCount; ++t) {
    const Position& tip = world.tips[t];
    // A Tip may rest at the default Position{}, which passes without the building test. Roamers
    // below have no such exception and must always stand in a room.
    if (tip != Position{} && !InBuilding(tip)) faults.Add("Tip " + std::to_string(t) + " is at " + Text(tip));
  }
  if (world.roamers[0].position != Position{}) faults.Add("the unused Roamer 0 moved");
  for (int r = 1; r <= RoamerCount; ++r) {
    const Roamer& roamer = world.roamers[r];
    if (!InBuilding(roamer.position)) faults.Add("Roamer " + std::to_string(r) + " is at " + Text(roamer.position));
    // This works as a range test only while West and Up are the lowest and highest heading values.
    if (!Between(roamer.heading, West, Up)) {
      faults.Add("Roamer " + std::to_string(r) + " heads " + std::to_string(roamer.heading));
    }
  }
  if (!Between(play.meetingFlag, -1, 1)) faults.Add("MeetingFlag is " + std::to_string(play.meetingFlag));
}

}  // namespace

bool CanLieInARoom(int itemId) {
  if (itemId < 0 || itemId >= ItemIdCount) return false;
  // The upper end is a literal, so renumbering the items means changing it by hand. With TipShown
  // at 13, ids 13 to 20 are refused, and 12 and 21 go on to the next test.
  if (itemId >= TipShown && itemId <= 20) return false;  // 13 Tip, 14 Rooftrouble, 15..20 portraits
  return itemId != DarkRoomShown && itemId != MollermollerShown;
}

std::vector<std::string> WorldFaults(const decltype(World::maze)& mazeAtStart) {
  Faults faults;
  CheckGrids(mazeAtStart, faults);
  CheckPlayers(faults);
  CheckTables(faults);
  return faults.found;
}
