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

std::string PollKey() {
  // A poll that finds the buffer empty reports no key, even when the backend delivers one
  // while it is being asked; that key is the next poll's.
  const bool idle = keys.empty();
  Backend& backend = CurrentBackend();
  backend.AtPoll(idle);
  // A held pad button types on the console's clock, whichever backend delivered it.
  detail::UpdatePads(backend.Now());
  if (idle || keys.empty()) return "";
  std::string key = std::move(keys.front());
  keys.pop_front();
  return key;
}

}  // namespace console
