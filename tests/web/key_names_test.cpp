// The browser's names of key places (KeyboardEvent.code) and the keys they type: the same
// keys as the window's scancodes, through the one table of console/key_places.h.
#include <gtest/gtest.h>

#include <string>

#include "console/key_codes.h"
#include "console/key_places.h"
#include "console/web/key_names.h"

using namespace console;

namespace {

struct NameCase {
  const char* code;
  std::string key;  // what it types without modifiers
};

TEST(KeyNames, EachCodeTypesTheKeyOfItsPlace) {
  // With Num Lock off the keypad's digits share the keys of the cursor block: Numpad8 types the
  // same as ArrowUp, and NumpadDecimal the same as Delete. The two backslash codes, like the two
  // Enter codes, type one key.
  const NameCase cases[] = {
      {"KeyA", "a"},          {"KeyW", "w"},          {"KeyZ", "z"},
      {"Digit1", "1"},        {"Digit9", "9"},        {"Digit0", "0"},
      {"Backquote", "`"},     {"Minus", "-"},         {"Equal", "="},
      {"BracketLeft", "["},   {"BracketRight", "]"},  {"Backslash", "\\"},
      {"IntlBackslash", "\\"}, {"Semicolon", ";"},    {"Quote", "'"},
      {"Comma", ","},         {"Period", "."},        {"Slash", "/"},
      {"Space", " "},         {"Enter", "\r"},        {"NumpadEnter", "\r"},
      {"Escape", "\x1b"},     {"Tab", "\t"},          {"Backspace", "\b"},
      {"ArrowUp", ExtendedKey(ScanUp)},     {"ArrowDown", ExtendedKey(ScanDown)},
      {"ArrowLeft", ExtendedKey(ScanLeft)}, {"ArrowRight", ExtendedKey(ScanRight)},
      {"PageUp", ExtendedKey(ScanPageUp)},  {"PageDown", ExtendedKey(ScanPageDown)},
      {"Insert", ExtendedKey(ScanInsert)},  {"Delete", ExtendedKey(ScanDelete)},
      {"Home", ExtendedKey(ScanHome)},      {"End", ExtendedKey(ScanEnd)},
      {"F1", ExtendedKey(ScanOfFunctionKey(1))}, {"F10", ExtendedKey(ScanOfFunctionKey(10))},
      {"Numpad8", ExtendedKey(ScanUp)},     {"Numpad0", ExtendedKey(ScanInsert)},
      {"NumpadDecimal", ExtendedKey(ScanDelete)}, {"NumpadSubtract", "-"},
      {"NumpadAdd", "+"},     {"NumpadMultiply", "*"}, {"NumpadDivide", "/"},
  };
  for (const NameCase& c : cases) {
    // The code goes to a place number and then to a key, here with Shift up and both locks off.
    EXPECT_EQ(KeyAtPlace(KeyPlaceOfCode(c.code), {}), c.key) << c.code;
  }
}

TEST(KeyNames, ShiftAndTheLocksWorkAsOnThePlace) {
  // The flags are Shift, Caps Lock and Num Lock, in that order. The last case needs its lock:
  // without it the same place types the up arrow.
  EXPECT_EQ(KeyAtPlace(KeyPlaceOfCode("KeyD"), {true, false, false}), "D");
  EXPECT_EQ(KeyAtPlace(KeyPlaceOfCode("KeyD"), {false, true, false}), "D");
  EXPECT_EQ(KeyAtPlace(KeyPlaceOfCode("Digit2"), {true, false, false}), "@");
  EXPECT_EQ(KeyAtPlace(KeyPlaceOfCode("Numpad8"), {false, false, true}), "8");
}

TEST(KeyNames, CodesTheGameDidNotHaveArePlaceless) {
  // Near misses matter most here: F0, F11 and F100 lie outside F1 to F10, F1x and Digit10 have a
  // character too many, and Keya and enter differ from real codes only in case, so a loose match
  // on the start of a name would fail.
  for (const char* code : {"", "F11", "F12", "F0", "F100", "F1x", "Key", "KeyAA", "Keya", "Digit", "Digit10",
                           "Numpad", "NumLock", "CapsLock", "ShiftLeft", "ControlLeft", "AltRight", "MetaLeft",
                           "ContextMenu", "PrintScreen", "enter", "Unidentified"}) {
    EXPECT_EQ(KeyPlaceOfCode(code), 0) << '"' << code << '"';
  }
}

}  // namespace
