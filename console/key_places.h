// US-layout PC keys from physical key places, so W A S D and the key left of 1 sit where a
// US keyboard has them whatever the host layout says. A place is the key's USB usage
// number, which SDL's scancodes and the browser's KeyboardEvent.code both name one to one.
#pragma once

#include <string>

namespace console {

// The USB usage numbers of the key places the game's keyboard had.
namespace place {
constexpr int A = 4, Z = 29, Digit1 = 30, Digit0 = 39, Enter = 40, Escape = 41, Backspace = 42,
              Tab = 43, Space = 44, Minus = 45, Equals = 46, LeftBracket = 47, RightBracket = 48,
              Backslash = 49, Semicolon = 51, Apostrophe = 52, Grave = 53, Comma = 54, Period = 55,
              Slash = 56, F1 = 58, F10 = 67, Insert = 73, Home = 74, PageUp = 75, Delete = 76,
              End = 77, PageDown = 78, Right = 79, Left = 80, Down = 81, Up = 82, KeypadDivide = 84,
              KeypadMultiply = 85, KeypadMinus = 86, KeypadPlus = 87, KeypadEnter = 88, Keypad1 = 89,
              Keypad9 = 97, Keypad0 = 98, KeypadPeriod = 99, NonUsBackslash = 100;
}  // namespace place

struct KeyModifiers {
  bool shift = false;
  bool capsLock = false;
  bool numLock = false;
};

// The key PollKey reports for a press of the key at this place: one character, NUL plus
// scan code, or "" for a key the PC keyboard of the game did not have.
std::string KeyAtPlace(int place, KeyModifiers modifiers);

}  // namespace console
