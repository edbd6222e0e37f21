#include "computer/computer_player.h"

#include <array>
#include <memory>
#include <optional>

#include "computer/building_memory.h"
#include "computer/decisions.h"
#include "computer/item_knowledge.h"
#include "computer/levels.h"
#include "computer/screen_reading.h"
#include "console/backend.h"
#include "console/console.h"
#include "console/gamepad.h"
#include "console/key_source.h"

namespace {

// How often it looks at the screen while it plays.
constexpr double LookSeconds = 0.05;
// A random walker presses the first six roles: the four ways and the two floors.
constexpr int RandomWalkRoles = 6;
// Looks of the other half waiting to be taken in: more than a second's worth.
constexpr int GlimpsesHeld = 32;

// The other half of the screen as it was at one look, to be taken in a reaction later.
struct Glimpse {
  double at;
  RoomSight room;
  StatusSight status;
};

struct Seat {
  int player = 0;
  Level level{};
  Dice dice;
  Memory memory;
  double nextLookAt = 0;
  double nextKeyAt = 0;
  double noticedAt = -1;  // when its own half last showed something new
  // The looks not yet taken in, oldest first, in a ring as long as the slowest reaction
  // has looks.
  std::array<Glimpse, GlimpsesHeld> glimpses{};
  int firstGlimpse = 0;
  int glimpseCount = 0;
  Glimpse other{};        // the other half as taken in
  bool otherCareless = false;
  Position lastOtherRoom;
};

struct Players {
  std::array<std::unique_ptr<Seat>, 3> seats;
  bool inPlay = false;
};

Players players;

void StartSeat(Seat& seat, double now) {
  seat.memory = Memory{};
  seat.firstGlimpse = 0;
  seat.glimpseCount = 0;
  seat.other = Glimpse{};
  seat.otherCareless = false;
  seat.lastOtherRoom = Position{};
  seat.nextLookAt = now;
  seat.nextKeyAt = now;
  seat.noticedAt = now;  // a game's first screen is news
}

// The other half is taken in a reaction time after it was shown.
void TakeInOtherHalf(Seat& seat, const Sight& sight, double now) {
  const int other = 3 - seat.player;
  if (seat.glimpseCount == GlimpsesHeld) {  // a reaction longer than the ring: the oldest goes
    seat.other = seat.glimpses[seat.firstGlimpse];
    seat.firstGlimpse = (seat.firstGlimpse + 1) % GlimpsesHeld;
    --seat.glimpseCount;
  }
  seat.glimpses[(seat.firstGlimpse + seat.glimpseCount) % GlimpsesHeld] = {now, sight.rooms[other], sight.status[other]};
  ++seat.glimpseCount;
  while (seat.glimpseCount > 0 && seat.glimpses[seat.firstGlimpse].at <= now - seat.level.reactionSeconds) {
    seat.other = seat.glimpses[seat.firstGlimpse];
    seat.firstGlimpse = (seat.firstGlimpse + 1) % GlimpsesHeld;
    --seat.glimpseCount;
  }
}

// Easy forgets: now and then a room it has not seen for a while slips its mind. At each look
// a few rooms are called to mind, so each comes up about every half minute.
constexpr int RoomsCalledToMind = 2;
void LetSlip(Seat& seat, double now) {
  if (seat.level.forgetSeconds <= 0) return;
  for (int n = 0; n < RoomsCalledToMind; ++n) {
    const Position room{static_cast<std::int16_t>(1 + seat.dice.Roll() * Columns),
                        static_cast<std::int16_t>(1 + seat.dice.Roll() * Rows),
                        static_cast<std::int16_t>(1 + seat.dice.Roll() * Floors)};
    const RoomMemory& known = Remembered(seat.memory, room);
    if (known.seen && now - known.seenAt > seat.level.forgetSeconds) Forget(seat.memory, room);
  }
}

void Look(Seat& seat, double now) {
  Sight sight = ReadScreen(seat.player);
  const int me = seat.player, other = 3 - me;
  if (Remember(seat.memory, sight.rooms[me], sight.status[me].trapped, now)) seat.noticedAt = now;
  // The other player walks into a room the computer knew to harm: one to set traps for.
  const RoomSight& there = sight.rooms[other];
  if (there.read && there.room != seat.lastOtherRoom && Hazard(Remembered(seat.memory, there.room).item)) {
    seat.otherCareless = true;
  }
  if (there.read) seat.lastOtherRoom = there.room;
  Remember(seat.memory, there, sight.status[other].trapped, now);
  TakeInOtherHalf(seat, sight, now);
  LetSlip(seat, now);
  // A key of the other seat's still waits: this one looks again at the next poll.
  if (!console::KeyBufferEmpty()) {
    seat.nextLookAt = now;
    return;
  }
  if (now < seat.nextKeyAt || now < seat.noticedAt + seat.level.reactionSeconds) return;
  Situation situation;
  situation.me = me;
  situation.sight = sight;
  situation.other = seat.other.room;
  situation.otherStatus = seat.other.status;
  situation.otherCareless = seat.otherCareless;
  situation.level = seat.level;
  situation.now = now;
  const std::optional<console::KeyRole> role =
      seat.level.atRandom ? static_cast<console::KeyRole>(seat.dice.Roll() * RandomWalkRoles)
                          : ChooseKey(situation, seat.memory, seat.dice);
  if (!role) return;
  const std::string& key = console::CurrentGameKeys().players[me - 1][static_cast<int>(*role)];
  if (key.empty()) return;
  console::PushKey(key);
  // A person's keys do not come like clockwork.
  seat.nextKeyAt = now + (1 + seat.level.keyGapSpread * seat.dice.Roll()) / seat.level.keysPerSecond;
}

double NextMoment() {
  if (console::CurrentPadMode() != console::PadMode::Play) return console::NoDeadline;
  double next = console::NoDeadline;
  for (const auto& seat : players.seats) {
    if (seat && seat->nextLookAt < next) next = seat->nextLookAt;
  }
  return next;
}

void TypeDue(double now) {
  if (console::CurrentPadMode() != console::PadMode::Play) {
    players.inPlay = false;
    return;
  }
  if (!players.inPlay) {
    // A game begins: the pictures as loaded, and nothing known of this building yet.
    players.inPlay = true;
    LearnPictures();
    for (const auto& seat : players.seats) {
      if (seat) StartSeat(*seat, now);
    }
  }
  for (const auto& seat : players.seats) {
    if (!seat || now < seat->nextLookAt) continue;
    seat->nextLookAt = now + LookSeconds;
    Look(*seat, now);
  }
}

const console::KeySource source{NextMoment, TypeDue};

}  // namespace

void StartComputerPlayers(const console::RunSettings& settings, double seed) {
  players = Players{};
  bool any = false;
  for (int player = 1; player <= 2; ++player) {
    if (settings.computer[player] == console::ComputerLevel::None) continue;
    auto seat = std::make_unique<Seat>();
    seat->player = player;
    seat->level = LevelOf(settings.computer[player]);
    seat->dice.state = static_cast<std::uint64_t>(seed) * 2 + static_cast<std::uint64_t>(player);
    players.seats[player] = std::move(seat);
    any = true;
  }
  console::UseKeySource(any ? &source : nullptr);
}

void StopComputerPlayers() {
  console::UseKeySource(nullptr);
  players = Players{};
}
