// The browser names a key's physical place by KeyboardEvent.code ("KeyW", "Backquote",
// "Numpad8"), as SDL numbers it by scancode; both stand for the same USB usage numbers.
#pragma once

#include <string_view>

namespace console {

// The key place (console/key_places.h) of a KeyboardEvent.code; 0 for a key the game's
// keyboard did not have.
int KeyPlaceOfCode(std::string_view code);

}  // namespace console
