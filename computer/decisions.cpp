#include "computer/decisions.h"

#include <cstdlib>

#include "computer/item_knowledge.h"
#include "computer/route_finding.h"
#include "world/item_ids.h"

namespace {

using console::KeyRole;

// A step onto floor 1 without a suit costs a life: the dearer the fewer are left, and the
// last is never spent so.
int FloorOneCost(int lives) { return lives <= 1 ? 1 << 20 : 300 / (lives - 1); }
constexpr int HazardCost = 40;
constexpr int HuntBonus = 100;      // the other player's column, weapon in hand
constexpr int LowLives = 3;
constexpr double StaleSeconds = 30;
constexpr int StaleBonus = 3;
constexpr double TriesWhenHeld = 0.2;  // of its chances to press a key         // a life lost now may be the last
constexpr int OtherColumnCost = 6;  // in the other player's column a hit can reach us
constexpr double TipMemorySeconds = 4;
constexpr int MostTraps = 2;        // room traps carried at once
constexpr int MostWeapons = 4;      // each is used up by its hit; more only fill the slots

struct Bonus {
  int item;
  int value;
};

KeyRole RoleOfHeading(std::int16_t heading) {
  switch (heading) {
    case West: return KeyRole::West;
    case East: return KeyRole::East;
    case North: return KeyRole::North;
    case South: return KeyRole::South;
    case Down: return KeyRole::FloorDown;
    default: return KeyRole::FloorUp;
  }
}

struct Inventory {
  const std::array<int, InventorySlots + 1>& slots;
  int Find(bool (*wanted)(int player, int item), int player) const {
    for (int slot = 1; slot <= InventorySlots; ++slot) {
      if (wanted(player, slots[slot])) return slot;
    }
    return 0;
  }
  int Find(int item) const {
    for (int slot = 1; slot <= InventorySlots; ++slot) {
      if (slots[slot] == item) return slot;
    }
    return 0;
  }
  int Count(int item) const {
    int count = 0;
    for (int slot = 1; slot <= InventorySlots; ++slot) count += slots[slot] == item;
    return count;
  }
  int Traps() const {
    int count = 0;
    for (int slot = 1; slot <= InventorySlots; ++slot) count += RoomTrap(slots[slot]);
    return count;
  }
  bool Full() const { return Find(Nothing) == 0; }
};

// The weapon that takes the most lives, or 0 (none works with a Bagagezuiger on the back).
int BestWeapon(const Situation& s, const Inventory& inventory) {
  int best = 0;
  if (s.sight.status[s.me].bagMessage) return 0;
  for (int slot = 1; slot <= InventorySlots; ++slot) {
    const int item = inventory.slots[slot];
    if (OwnWeapon(s.me, item) && (best == 0 || WeaponDamage(item) > WeaponDamage(inventory.slots[best]))) best = slot;
  }
  return best;
}

const RoomSight& Mine(const Situation& s) { return s.sight.rooms[s.me]; }
const StatusSight& MyStatus(const Situation& s) { return s.sight.status[s.me]; }

bool SameColumn(const Position& a, const Position& b) { return a.x == b.x && a.y == b.y; }

// Lives and armour: how many hits each can take.
int Strength(const StatusSight& status) { return status.lives + status.armour; }

// Strong enough to seek a fight: not far behind the other player, hit for hit.
constexpr int FightMargin = 5;
bool Stronger(const Situation& s) { return Strength(MyStatus(s)) + FightMargin >= Strength(s.otherStatus); }

bool OtherNear(const Situation& s, int steps) {
  if (!s.other.read) return false;
  const Position& me = Mine(s).room;
  const Position& them = s.other.room;
  return me.floor == them.floor && std::abs(me.x - them.x) + std::abs(me.y - them.y) <= steps;
}

// The room is lit, nobody else is shown in it and nothing lies there.
bool EmptyRoom(const RoomSight& room) {
  return !room.dark && !room.meeting && room.item == Nothing && room.fixture == Nothing;
}

// Shut in: no way it knows leads to a room it has not seen.
bool ShutIn(const Situation& s, const Memory& memory) {
  Routes routes;
  FindRoutes(memory, s.sight.rooms[s.me].room, StepCosts{}, routes);
  return routes.unseen.empty();
}

struct InventoryGoal {
  int slot = 0;
  bool drop = false;
  bool aim = false;  // the frame waits on the slot, to use it the moment it works
};

// The item the computer means to use now, if any.
InventoryGoal InventoryGoalOf(const Situation& s, const Memory& memory, const Inventory& inventory) {
  const StatusSight& status = MyStatus(s);
  if (status.bagMessage) return {inventory.Find(Levenselyxer)};  // nothing else works then
  const int weapon = BestWeapon(s, inventory);
  // A fight when the computer is the stronger, when one hit may end it, or when it cannot
  // get away.
  if (weapon != 0 && s.other.read && SameColumn(Mine(s).room, s.other.room) &&
      (Stronger(s) || s.otherStatus.lives <= LowLives || status.trapped || s.otherStatus.trapped)) {
    return {weapon};
  }
  // A player one room away may step into reach: the weapon is made ready for them.
  if (s.level.aims && weapon != 0 && s.other.read && OtherNear(s, 1) && (Stronger(s) || s.otherStatus.trapped)) {
    return {weapon, false, true};
  }
  if (Mine(s).dark && !status.torchLit && inventory.Find(Fakkel) != 0) return {inventory.Find(Fakkel)};
  if (const int armour = inventory.Find(OwnArmour, s.me); armour != 0) return {armour};
  if (const int suit = inventory.Find(OwnDivingSuit, s.me); suit != 0 && !status.divingSuit) return {suit};
  // One Levenselyxer is kept for a Bagagezuiger on the back.
  const int elyxers = inventory.Count(Levenselyxer);
  if (elyxers >= 2 || (elyxers == 1 && status.lives <= 3)) return {inventory.Find(Levenselyxer)};
  const bool drowning = Mine(s).room.floor == 1 && !status.divingSuit;
  if (const int elixir = inventory.Find(AntiMuurElixer);
      s.level.cunning && elixir != 0 && !status.elixir && !status.trapped && (drowning || ShutIn(s, memory))) {
    return {elixir};
  }
  // Traps drawn on this half are there for the other player to see: they are set for one
  // who walks into what harms, and only where there is no time to look: a Valdeur for a
  // player one room away, to be struck while held, and the rest in the way of a player
  // close behind one who has no weapon.
  if (s.level.setsTraps && s.otherCareless && EmptyRoom(Mine(s)) && !status.trapped && s.other.read &&
      !SameColumn(Mine(s).room, s.other.room)) {
    for (int slot = 1; slot <= InventorySlots; ++slot) {
      const int item = inventory.slots[slot];
      if (!RoomTrap(item)) continue;
      if (item == InstantTrapdoor ? weapon != 0 && OtherNear(s, 1) : weapon == 0 && OtherNear(s, 2)) return {slot};
    }
  }
  return {};
}

// The key that brings the selection frame one step nearer the slot, or uses what it is on.
KeyRole InventoryKeyTowards(int frame, const InventoryGoal& goal) {
  const int column = (frame - 1) % 3, row = (frame - 1) / 3;
  const int goalColumn = (goal.slot - 1) % 3, goalRow = (goal.slot - 1) / 3;
  // The frame wraps round at the grid's edges.
  if (column != goalColumn) return (goalColumn - column + 3) % 3 == 1 ? KeyRole::East : KeyRole::West;
  if (row != goalRow) return (goalRow - row + 3) % 3 == 1 ? KeyRole::South : KeyRole::North;
  return goal.drop ? KeyRole::Inventory : KeyRole::Use;
}

bool Wanted(const Situation& s, const Inventory& inventory, int item) {
  if (!Takeable(s.me, item) || inventory.Full()) return false;
  const StatusSight& status = MyStatus(s);
  if (OwnWeapon(s.me, item)) {
    int weapons = 0;
    for (int slot = 1; slot <= InventorySlots; ++slot) weapons += OwnWeapon(s.me, inventory.slots[slot]);
    return weapons < MostWeapons;
  }
  if (OwnArmour(s.me, item) || item == Levenselyxer) return true;
  if (OwnDivingSuit(s.me, item)) return !status.divingSuit && inventory.Find(OwnDivingSuit, s.me) == 0;
  if (item == Fakkel) return !status.torchLit && inventory.Find(Fakkel) == 0;
  if (RoomTrap(item)) return s.level.setsTraps && s.otherCareless && inventory.Traps() < MostTraps;
  if (item == AntiMuurElixer) return inventory.Find(AntiMuurElixer) == 0;
  return false;
}

// What a room holding this item is worth a detour of.
int ItemBonus(const Situation& s, const Inventory& inventory, int item) {
  if (item == OwnGift(s.me)) return 10;
  if (item == MagischeSpiegel) return 30;
  if (!Wanted(s, inventory, item)) return 0;
  if (OwnWeapon(s.me, item)) return BestWeapon(s, inventory) == 0 ? 30 : 6;
  if (OwnArmour(s.me, item)) return 25;
  if (OwnDivingSuit(s.me, item)) return 16;
  if (item == Levenselyxer) return s.sight.status[s.me].bagMessage ? 40 : 12;
  if (item == Fakkel) return 8;
  return 5;
}

// The first step of the route to the best goal in view: a Tip seen lately, the other
// player's column when the computer is out to fight, items worth having, unseen rooms.
std::optional<KeyRole> StepTowardsGoal(const Situation& s, const Memory& memory, const Inventory& inventory,
                                       Dice& dice) {
  const StatusSight& status = MyStatus(s);
  // A player held by a Valdeur cannot get away.
  const bool hunting = BestWeapon(s, inventory) != 0 && s.other.read &&
                       (Stronger(s) || (s.level.wary && s.otherStatus.trapped));
  StepCosts costs;
  // A suit it carries but cannot put on yet (a Bagagezuiger on the back) is waited for.
  const bool suitToCome = inventory.Find(OwnDivingSuit, s.me) != 0;
  costs.floorOne = status.divingSuit ? 0 : suitToCome ? FloorOneCost(1) : FloorOneCost(status.lives);
  costs.hazard = HazardCost;
  if (s.level.wary && s.other.read && !hunting) {
    costs.avoidColumn = s.other.room;
    costs.column = OtherColumnCost;
  }
  const Position me = Mine(s).room;
  if (status.elixir) {
    // Floors do not hold it now: up out of the water, else straight into a room it has not
    // seen.
    if (me.floor == 1 && !status.divingSuit) return KeyRole::FloorUp;
    for (std::int16_t heading = West; heading <= Up; ++heading) {
      if (AtEdge(me, heading)) continue;
      const Position to = Stepped(me, heading);
      if (!Remembered(memory, to).seen && (to.floor != 1 || status.divingSuit)) return RoleOfHeading(heading);
    }
  }
  Routes routes;
  FindRoutes(memory, me, costs, routes);

  double best = NoRoute;
  Position goal = me;
  const auto consider = [&](const Position& room, double bonus) {
    const int cost = RouteCost(routes, room);
    if (cost >= NoRoute || room == me) return;
    // A little noise keeps equal choices from always falling the same way.
    const double score = cost - bonus + 0.5 * dice.Roll();
    if (score < best) {
      best = score;
      goal = room;
    }
  };
  for (const Position& room : routes.unseen) consider(room, 0);
  for (const TipSighting& tip : memory.tips) {
    const double age = s.now - tip.seenAt;
    if (!s.level.cunning || tip.seenAt < 0 || age > TipMemorySeconds) continue;
    consider(tip.room, 60 - 10 * age);
    // A Tip gone from this very room stands in one of the rooms its ways lead to.
    if (s.level.chasesTips && tip.room == me) {
      const RoomMemory& there = Remembered(memory, tip.room);
      for (std::int16_t heading = West; heading <= Up; ++heading) {
        if (KnownWay(there, tip.room, heading)) consider(Stepped(tip.room, heading), 50 - 10 * age);
      }
    }
  }
  for (int floor = 1; floor <= Floors; ++floor) {
    for (int y = 1; y <= Rows; ++y) {
      for (int x = 1; x <= Columns; ++x) {
        const Position room{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(floor)};
        const RoomMemory& known = Remembered(memory, room);
        if (hunting && x == s.other.room.x && y == s.other.room.y) consider(room, HuntBonus);
        // Rooms not looked into for a while may hold a Tip or a supply drop by now.
        if (s.level.patrols && known.seen && s.now - known.seenAt > StaleSeconds) consider(room, StaleBonus);
        if (known.seen && known.item > 0) {
          if (const int bonus = ItemBonus(s, inventory, known.item); bonus > 0) consider(room, bonus);
        }
      }
    }
  }
  if (goal == me) {
    // Nothing known to go for: any way out that does not harm.
    const RoomMemory& here = Remembered(memory, me);
    std::int16_t ways[6];
    int count = 0;
    for (std::int16_t heading = West; heading <= Up; ++heading) {
      // A room seen only behind a Valdeur's closed walls: any way may be open.
      if (here.seen ? !KnownWay(here, me, heading) : AtEdge(me, heading)) continue;
      const Position to = Stepped(me, heading);
      if (to.floor == 1 && !status.divingSuit) continue;
      if (Hazard(Remembered(memory, to).item)) continue;
      ways[count++] = heading;
    }
    if (count == 0) return std::nullopt;
    return RoleOfHeading(ways[static_cast<int>(dice.Roll() * count)]);
  }
  return RoleOfHeading(FirstStep(routes, goal));
}

// Out of a column where the other player can hit and the computer cannot hit back as hard.
std::optional<KeyRole> StepAside(const Situation& s, const Memory& memory) {
  const Position me = Mine(s).room;
  const RoomMemory& here = Remembered(memory, me);
  for (const std::int16_t heading : {West, East, North, South}) {
    if (!KnownWay(here, me, heading)) continue;
    const Position to = Stepped(me, heading);
    if (Hazard(Remembered(memory, to).item)) continue;
    return RoleOfHeading(heading);
  }
  return std::nullopt;
}

}  // namespace

double Dice::Roll() {
  // splitmix64: small, fast and well spread from any seed.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

std::optional<KeyRole> ChooseKey(const Situation& s, const Memory& memory, Dice& dice) {
  const RoomSight& room = Mine(s);
  const StatusSight& status = MyStatus(s);
  if (!room.read) return std::nullopt;
  const Inventory inventory{s.sight.inventory};
  const InventoryGoal goal = InventoryGoalOf(s, memory, inventory);
  if (s.sight.frameSlot != 0) {
    if (goal.aim && s.sight.frameSlot == goal.slot) return std::nullopt;
    if (goal.slot != 0) return InventoryKeyTowards(s.sight.frameSlot, goal);
    return KeyRole::Take;  // leaves the inventory
  }
  if (room.fixture == TipShown) return KeyRole::Use;
  if (room.fixture == OwnGift(s.me)) return KeyRole::Use;
  if (goal.slot != 0) return KeyRole::Inventory;
  if (room.item != Unread && room.item != Nothing && Wanted(s, inventory, room.item)) return KeyRole::Take;
  // Held by a Valdeur, it tries a way now and then: the V stays on the status line until a
  // key is handled, also after a Rooftrouble has set it free.
  if (status.trapped && dice.Roll() > TriesWhenHeld) return std::nullopt;
  const bool armed = BestWeapon(s, inventory) != 0;
  if (s.level.wary && s.other.read && SameColumn(room.room, s.other.room) &&
      (!armed || (!Stronger(s) && s.otherStatus.lives > LowLives))) {
    if (const auto aside = StepAside(s, memory)) return aside;
  }
  return StepTowardsGoal(s, memory, inventory, dice);
}
