#include "game/player_actions.h"

#include "console/key_codes.h"
#include "world/world.h"

namespace {

using console::ExtendedKey;

struct KeyEntry {
  std::string key;  // as PollKey returns it, single characters already upper-cased
  KeyBinding binding;
};

// Player 1 plays on the letters at the left of the keyboard, player 2 on the cursor block.
// Only the grave accent is bound, not the tilde on the same key. ESC is the loop's own key
// and belongs to nobody.
const KeyEntry KeyTable[] = {
    {"W", {1, PlayerAction::North}},
    {"X", {1, PlayerAction::South}},
    {"A", {1, PlayerAction::West}},
    {"D", {1, PlayerAction::East}},
    {"E", {1, PlayerAction::FloorUp}},
    {"C", {1, PlayerAction::FloorDown}},
    {"S", {1, PlayerAction::Take}},
    {"`", {1, PlayerAction::Drop}},
    {{console::KeyTab}, {1, PlayerAction::Use}},
    {ExtendedKey(console::ScanUp), {2, PlayerAction::North}},
    {ExtendedKey(console::ScanDown), {2, PlayerAction::South}},
    {ExtendedKey(console::ScanLeft), {2, PlayerAction::West}},
    {ExtendedKey(console::ScanRight), {2, PlayerAction::East}},
    {ExtendedKey(console::ScanPageUp), {2, PlayerAction::FloorUp}},
    {ExtendedKey(console::ScanPageDown), {2, PlayerAction::FloorDown}},
    {{console::KeyEnter}, {2, PlayerAction::Take}},
    {ExtendedKey(console::ScanInsert), {2, PlayerAction::Drop}},
    {ExtendedKey(console::ScanDelete), {2, PlayerAction::Use}},
};

}  // namespace

KeyBinding BindingOf(const std::string& key) {
  for (const KeyEntry& entry : KeyTable) {
    if (entry.key == key) return entry.binding;
  }
  return {0, PlayerAction::North};
}

console::GameKeys KeyTableAsData() {
  const auto roleOf = [](PlayerAction action) {
    switch (action) {
      case PlayerAction::North: return console::KeyRole::North;
      case PlayerAction::South: return console::KeyRole::South;
      case PlayerAction::West: return console::KeyRole::West;
      case PlayerAction::East: return console::KeyRole::East;
      case PlayerAction::FloorUp: return console::KeyRole::FloorUp;
      case PlayerAction::FloorDown: return console::KeyRole::FloorDown;
      case PlayerAction::Take: return console::KeyRole::Take;
      case PlayerAction::Drop: return console::KeyRole::Inventory;
      case PlayerAction::Use: return console::KeyRole::Use;
    }
    return console::KeyRole::Use;
  };
  console::GameKeys keys;
  for (const KeyEntry& entry : KeyTable) {
    keys.players[entry.binding.player - 1][static_cast<int>(roleOf(entry.binding.action))] = entry.key;
  }
  keys.escape = std::string(1, console::KeyEsc);
  keys.enter = std::string(1, console::KeyEnter);
  keys.wait.assign(1, ' ');  // SPACE
  return keys;
}

// Take, Drop and Use walk nowhere: -1, which no step accepts.
std::int16_t DirectionOf(PlayerAction action) {
  switch (action) {
    case PlayerAction::North: return North;
    case PlayerAction::South: return South;
    case PlayerAction::West: return West;
    case PlayerAction::East: return East;
    case PlayerAction::FloorUp: return Up;
    case PlayerAction::FloorDown: return Down;
    default: return -1;
  }
}
