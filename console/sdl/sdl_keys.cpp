#include "console/sdl/sdl_keys.h"

#include "console/key_places.h"

namespace console {

// SDL's scancodes are the USB usage numbers of the key places.
static_assert(SDL_SCANCODE_A == place::A && SDL_SCANCODE_0 == place::Digit0 && SDL_SCANCODE_F1 == place::F1 &&
              SDL_SCANCODE_UP == place::Up && SDL_SCANCODE_KP_1 == place::Keypad1 &&
              SDL_SCANCODE_KP_PERIOD == place::KeypadPeriod && SDL_SCANCODE_NONUSBACKSLASH == place::NonUsBackslash);

std::string KeyFromScancode(SDL_Scancode scancode, SDL_Keymod modifiers) {
  return KeyAtPlace(static_cast<int>(scancode),
                    {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0});
}

}  // namespace console
