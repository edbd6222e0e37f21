#include <algorithm>
#include <deque>

#include "console/console_state.h"
#include "console/gamepad.h"
#include "console/key_source.h"

namespace console {
namespace {

std::deque<std::string> keys;

const KeySource* keySource = nullptr;

double NextHeldKeyMoment() { return detail::heldKeys != nullptr ? detail::heldKeys->nextMoment() : NoDeadline; }
double NextSourceMoment() { return keySource != nullptr ? keySource->nextMoment() : NoDeadline; }

}  // namespace

namespace detail {
const HeldKeys* heldKeys = nullptr;
}  // namespace detail

namespace detail {
void ResetKeyboard() { keys.clear(); }
}  // namespace detail

void PushKey(std::string key) {
  if (!key.empty() && keys.size() < KeyBufferSize) keys.push_back(std::move(key));
}

bool KeyBufferEmpty() { return keys.empty(); }

void UseKeySource(const KeySource* source) { keySource = source; }

bool RemotePlays(int player) { return detail::remote != nullptr && detail::remote->PlaysPlayer(player); }

bool TakenByRemote(const std::string& key) {
  if (key.empty() || CurrentPadMode() != PadMode::Play) return false;
  // The key tables hold letters in upper case, as the game reads them.
  std::string upper = key;
  if (upper.size() == 1 && upper[0] >= 'a' && upper[0] <= 'z') upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
  for (int player = 1; player <= 2; ++player) {
    // A key of the player's own set stays itself for that player and becomes another for
    // the other player; a key of neither set stays itself for both.
    if (RemotePlays(player) && KeyOfPlayer(upper, player) == upper && KeyOfPlayer(upper, 3 - player) != upper) {
      return true;
    }
  }
  return false;
}

namespace {

std::string NextKey(double restUntil) {
  // The keys that came while the program owed tone waits are found as if it had waited.
  detail::PayOwedWait();
  // A poll that finds the buffer empty reports no key, even when the backend delivers one
  // while it is being asked; that key is the next poll's.
  const bool idle = keys.empty();
  detail::NoteKeyPoll();
  Backend& backend = CurrentBackend();
  if (detail::remote != nullptr) detail::remote->AtWaitingPoint();
  // A held pad button is due to type on the console's clock, whichever backend delivered it.
  backend.AtPoll(idle, std::min({restUntil, NextHeldKeyMoment(), NextSourceMoment()}));
  if (detail::heldKeys != nullptr) detail::heldKeys->typeDue(backend.Now());
  if (keySource != nullptr) keySource->typeDue(backend.Now());
  if (idle || keys.empty()) return "";
  std::string key = std::move(keys.front());
  keys.pop_front();
  return key;
}

}  // namespace

std::string PollKey() { return NextKey(-NoDeadline); }

std::string WaitForKeyOr(double clock) { return NextKey(clock); }

void ShowScreenNow() { CurrentBackend().ShowNow(); }

}  // namespace console
