// The game's key table and the pads' mode, as the program hands them over; what a pad's
// input becomes is the pads' business (console/pads/pad_keys.cpp).
#include "console/gamepad.h"

#include <algorithm>

#include "console/console_state.h"

namespace console {
namespace {

GameKeys gameKeys;
PadMode padMode = PadMode::Off;

// Single letters compare in either case, as the game reads them.
bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != 1 || b.size() != 1) return a == b;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return upper(a[0]) == upper(b[0]);
}

}  // namespace

void SetGameKeys(const GameKeys& keys) { gameKeys = keys; }
const GameKeys& CurrentGameKeys() { return gameKeys; }
// Back held counts from a press on the screen it ends: a hold begun before play began
// (on the options, say) does not end the game a moment into it.
void SetPadMode(PadMode mode) {
  if (mode != padMode && detail::heldKeys != nullptr) detail::heldKeys->forgetHolds();
  padMode = mode;
}
PadMode CurrentPadMode() { return padMode; }

std::string KeyOfPlayer(std::string_view key, int player) {
  if ((player != 1 && player != 2) || key.empty()) return std::string(key);
  for (const auto& keys : gameKeys.players) {
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const std::string& k) { return !k.empty() && SameKey(k, key); });
    if (found != keys.end()) return gameKeys.players[player - 1][static_cast<std::size_t>(found - keys.begin())];
  }
  return std::string(key);
}

void RumblePad(int player) {
  if (detail::backend != nullptr && (player == 1 || player == 2)) detail::backend->RumblePad(player, PadRumbleSeconds);
}

namespace detail {
void ResetGamepadKeys() {
  gameKeys = GameKeys{};
  padMode = PadMode::Off;
}
}  // namespace detail

}  // namespace console
