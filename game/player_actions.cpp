#include "game/player_actions.h"

#include <string_view>

#include "world/world.h"

namespace {

using namespace std::string_view_literals;

struct KeyEntry {
  std::string_view key;  // as PollKey returns it, single characters already upper-cased
  KeyBinding binding;
};

// Player 1 plays on the letters at the left of the keyboard, player 2 on the cursor block,
// whose keys come as a NUL and their scan code (H P K M I Q R S). Only the grave accent is
// bound, not the tilde on the same key. ESC is the loop's own key and belongs to nobody.
constexpr KeyEntry KeyTable[] = {
    {"W"sv, {1, PlayerAction::North}},
    {"X"sv, {1, PlayerAction::South}},
    {"A"sv, {1, PlayerAction::West}},
    {"D"sv, {1, PlayerAction::East}},
    {"E"sv, {1, PlayerAction::FloorUp}},
    {"C"sv, {1, PlayerAction::FloorDown}},
    {"S"sv, {1, PlayerAction::Take}},
    {"`"sv, {1, PlayerAction::Drop}},
    {"\t"sv, {1, PlayerAction::Use}},
    {"\0H"sv, {2, PlayerAction::North}},
    {"\0P"sv, {2, PlayerAction::South}},
    {"\0K"sv, {2, PlayerAction::West}},
    {"\0M"sv, {2, PlayerAction::East}},
    {"\0I"sv, {2, PlayerAction::FloorUp}},
    {"\0Q"sv, {2, PlayerAction::FloorDown}},
    {"\r"sv, {2, PlayerAction::Take}},
    {"\0R"sv, {2, PlayerAction::Drop}},
    {"\0S"sv, {2, PlayerAction::Use}},
};

}  // namespace

KeyBinding BindingOf(const std::string& key) {
  for (const KeyEntry& entry : KeyTable) {
    if (entry.key == key) return entry.binding;
  }
  return {0, PlayerAction::North};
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
