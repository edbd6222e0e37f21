// The one table that turns a pad's input into a key of the game's key table.
#include <string>

#include "console/gamepad.h"
#include "console/pads/pad_input.h"

namespace console {
namespace {

// In play the buttons stand for these roles of their player.
struct PlayBinding {
  PadButton button;
  KeyRole role;
};
constexpr PlayBinding PlayBindings[] = {
    {PadButton::Up, KeyRole::North},
    {PadButton::Down, KeyRole::South},
    {PadButton::Left, KeyRole::West},
    {PadButton::Right, KeyRole::East},
    {PadButton::RightShoulder, KeyRole::FloorUp},
    {PadButton::LeftShoulder, KeyRole::FloorDown},
    {PadButton::A, KeyRole::Take},
    {PadButton::X, KeyRole::Inventory},
    {PadButton::B, KeyRole::Use},
};

std::string PlayKey(int player, const PadInput& input) {
  const GameKeys& keys = CurrentGameKeys();
  if (input.backHeld) return keys.escape;
  for (const PlayBinding& binding : PlayBindings) {
    if (binding.button == input.button) return keys.players[player - 1][static_cast<int>(binding.role)];
  }
  return "";
}

}  // namespace

std::string PadKey(int player, const PadInput& input) {
  if (player != 1 && player != 2) return "";
  const bool freshPress = !input.repeat && !input.backHeld;
  switch (CurrentPadMode()) {
    case PadMode::Off: return "";
    case PadMode::Wait: return freshPress ? CurrentGameKeys().wait : "";
    case PadMode::Menu: return freshPress && input.button == PadButton::Start ? CurrentGameKeys().enter : "";
    case PadMode::Play: return PlayKey(player, input);
  }
  return "";
}

}  // namespace console
