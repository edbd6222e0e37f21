// US-layout PC keys from physical key places, so W A S D and the key left of 1 sit where a
// US keyboard has them whatever the host layout says.
#pragma once

#include <SDL.h>

#include <string>

namespace console {

// The key PollKey reports for a key press: one character, NUL plus scan code, or "" for a
// key the PC keyboard of the game did not have.
std::string KeyFromScancode(SDL_Scancode scancode, SDL_Keymod modifiers);

}  // namespace console
