#include <algorithm>
#include <deque>

#include "console/console_state.h"
#include "console/pad_input.h"

namespace console {
namespace {

std::deque<std::string> keys;

}  // namespace

namespace detail {
void ResetKeyboard() { keys.clear(); }
}  // namespace detail

void PushKey(std::string key) {
  if (!key.empty() && keys.size() < KeyBufferSize) keys.push_back(std::move(key));
}

bool KeyBufferEmpty() { return keys.empty(); }

namespace {

std::string NextKey(double restUntil) {
  // A poll that finds the buffer empty reports no key, even when the backend delivers one
  // while it is being asked; that key is the next poll's.
  const bool idle = keys.empty();
  Backend& backend = CurrentBackend();
  // A held pad button is due to type on the console's clock, whichever backend delivered it.
  backend.AtPoll(idle, std::min(restUntil, detail::NextPadMoment()));
  detail::UpdatePads(backend.Now());
  if (idle || keys.empty()) return "";
  std::string key = std::move(keys.front());
  keys.pop_front();
  return key;
}

}  // namespace

std::string PollKey() { return NextKey(-NoDeadline); }

std::string WaitForKeyOr(double clock) { return NextKey(clock); }

}  // namespace console
