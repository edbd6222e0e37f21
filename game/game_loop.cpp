#include "game/game_loop.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "game/encounters.h"
#include "game/items.h"
#include "game/movement.h"
#include "game/player_actions.h"
#include "world/random_draws.h"
#include "present/bitmap_text.h"
#include "present/game_screen.h"
#include "present/player_view.h"
#include "world/item_ids.h"
#include "game/play_state.h"
#include "game/tip_movement.h"
#include "world/world.h"

namespace {

constexpr double SupplySeconds = 60;
constexpr double ElixirSeconds = 3;
constexpr int DrawsPerPlacement = 30;
constexpr double SupplyBeepFrequency = 1000;
constexpr double SupplyBeepTicks = 1;
constexpr int TrapColour = console::LightBlue;  // the Bagagezuiger's message

// The four pieces of gear and the four weapons, each by its draw 0..3.
constexpr std::int16_t SupplyGear[] = {BountyhunterDuikpak, SnorvelDuikpak, AntiMuurElixer, Fakkel};
constexpr std::int16_t SupplyWeapons[] = {Zwaard, DoosSnorvelvoer, BountyhunterGeweer, Lasergeweer};

// An event is due once its interval has passed since it last ran. It restarts from a fresh
// reading after it ran, so an overdue event fires once and is not made up for.
double DueAt(double since, double interval) { return since + interval; }
bool Due(double since, double interval) { return console::ClockSeconds() >= DueAt(since, interval); }

// An anti-wall effect runs while its start is not 0.
bool ElixirActive(int player) { return world.players[player].wallElixirSince != 0; }

void RunTimedEvents() {
  if (Due(play.supplyTimer, SupplySeconds)) {
    SupplyDrop();
    play.supplyTimer = console::ClockSeconds();
  }
  if (Due(play.roamerTimer, world.options.roamerStepSeconds)) {
    RoamerStep();
    play.roamerTimer = console::ClockSeconds();
  }
  if (Due(play.tipTimer, world.options.tipStepSeconds)) {
    MoveTips();
    play.tipTimer = console::ClockSeconds();
  }
  for (int player = 1; player <= 2; ++player) {
    double& since = world.players[player].wallElixirSince;
    if (ElixirActive(player) && Due(since, ElixirSeconds)) since = 0;
  }
}

// The first moment one of the timed events above is due; a pass before it without a key
// changes nothing.
double NextTimedEvent() {
  double next = std::min({DueAt(play.supplyTimer, SupplySeconds),
                          DueAt(play.roamerTimer, world.options.roamerStepSeconds),
                          DueAt(play.tipTimer, world.options.tipStepSeconds)});
  for (int player = 1; player <= 2; ++player) {
    if (ElixirActive(player)) next = std::min(next, DueAt(world.players[player].wallElixirSince, ElixirSeconds));
  }
  return next;
}

// Only a..z are raised, so the extended keys and the other characters pass unchanged.
std::string UpperCased(std::string key) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
  return key;
}

void WalkingKey(int player, PlayerAction action) {
  switch (action) {
    case PlayerAction::Take: TakeItem(player); break;
    case PlayerAction::Drop: EnterInventoryMode(player); break;
    case PlayerAction::Use: CatchOrCollect(player); break;
    default: MovePlayer(player, DirectionOf(action)); break;
  }
}

// A view that found both players together drew the meeting on both halves and set the flag
// to -1; it becomes 1 while they stay together. At the first key after they have parted the
// other half, still showing the meeting, is drawn once more.
void ApplyMeetingFlagRule(int presser) {
  if (play.meetingFlag == -1) {
    play.meetingFlag = 1;
  } else if (play.meetingFlag == 1) {
    DrawPlayerView(OtherPlayer(presser), play.meetingFlag);
    play.meetingFlag = 0;
  }
}

// Every key of a player redraws that player's view, whether or not it changed anything.
void PlayerKey(int player, PlayerAction action) {
  if (play.status[player].inventoryMode) {
    InventoryKey(player, action);
  } else {
    WalkingKey(player, action);
  }
  DrawPlayerView(player, play.meetingFlag);
  ApplyMeetingFlagRule(player);
}

bool SomeoneLost() { return OutOfLives(1) || OutOfLives(2); }

void RoomChecks() {
  ValdeurCheck(1);
  ValdeurCheck(2);
  console::SetColour(TrapColour);
  BagagezuigerCheck(1);
  BagagezuigerCheck(2);
  console::SetColour(TextColour);
}

// At most 30 draws; the first that lands in an empty room is taken.
bool FindEmptyRoom(Position& room) {
  for (int draw = 0; draw < DrawsPerPlacement; ++draw) {
    room = RandomRoom();
    if (ItemCell(room) == Nothing) return true;
  }
  return false;
}

}  // namespace

void StartGame() {
  play = PlayState{};
  DrawPlayerView(1, play.meetingFlag);
  DrawPlayerView(2, play.meetingFlag);
  for (int player = 1; player <= 2; ++player) {
    play.status[player].selectedColumn = 1;
    play.status[player].selectedRow = 1;
    play.status[player].trapped = false;
  }
  play.meetingFlag = 0;
  play.tipTimer = console::ClockSeconds();
  play.roamerTimer = console::ClockSeconds();
  play.supplyTimer = console::ClockSeconds();
  world.players[1].wallElixirSince = 0;
  world.players[2].wallElixirSince = 0;
}

bool RunGamePass() {
  std::string key = console::WaitForKeyOr(NextTimedEvent());
  RunTimedEvents();
  if (key.empty()) return true;
  key = UpperCased(key);
  const KeyBinding binding = BindingOf(key);
  if (binding.player != 0) PlayerKey(binding.player, binding.action);
  RefreshStatusLineOfPlay();
  // Lives change only while a key is handled; a lost game ends before the room checks.
  if (SomeoneLost()) return false;
  RoomChecks();
  return key != std::string(1, console::KeyEsc);
}

void RunGame() {
  StartGame();
  while (RunGamePass()) {
  }
}

// An item that finds no empty room in its draws is skipped, and its kind is not drawn.
void SupplyDrop() {
  Position room;
  if (FindEmptyRoom(room)) ItemCell(room) = Levenselyxer;
  if (FindEmptyRoom(room)) ItemCell(room) = SupplyGear[WholeDraw(4)];
  if (FindEmptyRoom(room)) ItemCell(room) = SupplyWeapons[WholeDraw(4)];
  console::Tone(SupplyBeepFrequency, SupplyBeepTicks);
}
