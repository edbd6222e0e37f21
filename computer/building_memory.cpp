#include "computer/building_memory.h"

#include "world/item_ids.h"

namespace {

// What the FixtureSlot shows of a thing that lies in the room (rather than passes by).
bool LiesInRoom(int fixture) {
  switch (fixture) {
    case BibberendMens: case BabySnorveltje: case Bagagezuiger: case Valdeur: case Moller:
    case Vleermuis: case Boobytrap: case MagischeSpiegel:
      return true;
    default:
      return false;
  }
}

// The item a lit room shows lying in it, or Unread when something in front hides it.
int ItemLying(const RoomSight& room) {
  if (room.item != Nothing && room.item != Unread) return room.item;
  if (room.item == Unread) return Unread;
  if (room.fixture == Nothing || LiesInRoom(room.fixture)) return room.fixture;
  return Unread;  // a Tip or a Roamer stands in front
}

// A Tip seen again in the same room renews its sighting; a new one takes the oldest's place.
// True for a new one.
bool NoteTip(Memory& memory, const Position& room, double now) {
  TipSighting* slot = &memory.tips[0];
  for (TipSighting& tip : memory.tips) {
    if (tip.seenAt < slot->seenAt) slot = &tip;
  }
  bool seenHere = false;
  for (TipSighting& tip : memory.tips) {
    if (tip.seenAt >= 0 && tip.room == room) {
      slot = &tip;
      seenHere = true;
    }
  }
  *slot = {room, now};
  return !seenHere;
}

}  // namespace

bool Remember(Memory& memory, const RoomSight& room, bool held, double now) {
  if (!room.read) return false;
  RoomMemory& cell = Remembered(memory, room.room);
  bool news = false;
  // A Valdeur's box closes every wall and blanks the StairSign; no room is drawn so
  // otherwise. Once a Rooftrouble has opened the box the walls are the room's own, but the
  // sign stays blank until the view is drawn again, as it does while the elixir works.
  const bool box = room.passages == 0 && room.stairs == 0;
  if (!box) {
    const bool signTrue = !room.greyWalls && !held;
    const std::int16_t stairs = signTrue ? room.stairs : (cell.exits & (StairsUp | StairsDown));
    news = !cell.seen || cell.exits != (room.passages | stairs);
    cell.exits = static_cast<std::int16_t>(room.passages | stairs);
    cell.seen = true;
    cell.stairsKnown = cell.stairsKnown || signTrue;
  }
  cell.dark = room.dark;
  cell.seenAt = now;
  if (!room.dark && !room.meeting) {
    const int item = ItemLying(room);
    if (item != Unread) {
      news = news || item != cell.item;
      cell.item = item;
    }
  }
  if (room.fixture == TipShown && NoteTip(memory, room.room, now)) news = true;
  return news;
}

void Forget(Memory& memory, const Position& room) { Remembered(memory, room) = RoomMemory{}; }
