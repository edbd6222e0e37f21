// The keys of a US PC keyboard by their physical place (USB usage numbers, as SDL's
// scancodes and the browser's KeyboardEvent.code name them): what each place types, with
// Shift, Caps Lock and Num Lock.
#include <gtest/gtest.h>

#include <string>

#include "console/key_codes.h"
#include "console/key_places.h"

using namespace console;

namespace {

struct PlaceCase {
  int place;
  KeyModifiers modifiers;
  std::string key;
};

constexpr KeyModifiers Plain{}, Shift{true, false, false}, Caps{false, true, false}, ShiftCaps{true, true, false},
    NumLock{false, false, true}, ShiftNumLock{true, false, true};

TEST(KeyPlaces, EachPlaceTypesItsKey) {
  const PlaceCase cases[] = {
      {place::A, Plain, "a"},
      {place::A + 22, Plain, "w"},
      {place::Z, Shift, "Z"},
      {place::A, Caps, "A"},
      {place::A, ShiftCaps, "a"},
      {place::Digit1, Plain, "1"},
      {place::Digit1 + 8, Plain, "9"},
      {place::Digit0, Plain, "0"},
      {place::Digit1 + 1, Shift, "@"},
      {place::Digit0, Shift, ")"},
      {place::Digit1, Caps, "1"},  // Caps Lock is for letters alone
      {place::Grave, Plain, "`"},
      {place::Grave, Shift, "~"},
      {place::Slash, Shift, "?"},
      {place::NonUsBackslash, Plain, "\\"},
      {place::Enter, Shift, std::string(1, KeyEnter)},
      {place::KeypadEnter, Plain, std::string(1, KeyEnter)},
      {place::Tab, Plain, std::string(1, KeyTab)},
      {place::Backspace, Plain, std::string(1, KeyBackspace)},
      {place::Escape, Plain, std::string(1, KeyEsc)},
      {place::Space, Shift, " "},
      {place::Up, Plain, ExtendedKey(ScanUp)},
      {place::PageDown, Shift, ExtendedKey(ScanPageDown)},
      {place::Insert, Plain, ExtendedKey(ScanInsert)},
      {place::Delete, NumLock, ExtendedKey(ScanDelete)},
      {place::F1, Plain, ExtendedKey(ScanOfFunctionKey(1))},
      {place::F10, Shift, ExtendedKey(ScanOfFunctionKey(10))},
      {place::KeypadMinus, NumLock, "-"},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(KeyAtPlace(c.place, c.modifiers), c.key) << "place " << c.place;
  }
}

// As on a PC: the keypad types its digits with Num Lock on (or Shift against it off), its
// cursor block otherwise; 5 has no place in the cursor block.
TEST(KeyPlaces, TheKeypadFollowsNumLock) {
  const PlaceCase cases[] = {
      {place::Keypad1 + 7, Plain, ExtendedKey(ScanUp)},
      {place::Keypad1 + 7, NumLock, "8"},
      {place::Keypad1 + 7, Shift, "8"},
      {place::Keypad1 + 7, ShiftNumLock, ExtendedKey(ScanUp)},
      {place::Keypad1, Plain, ExtendedKey(ScanEnd)},
      {place::Keypad1 + 8, Plain, ExtendedKey(ScanPageUp)},
      {place::Keypad0, Plain, ExtendedKey(ScanInsert)},
      {place::Keypad0, NumLock, "0"},
      {place::KeypadPeriod, Plain, ExtendedKey(ScanDelete)},
      {place::KeypadPeriod, NumLock, "."},
      {place::Keypad1 + 4, Plain, ""},
      {place::Keypad1 + 4, NumLock, "5"},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(KeyAtPlace(c.place, c.modifiers), c.key) << "place " << c.place;
  }
}

TEST(KeyPlaces, PlacesTheGameDidNotHaveTypeNothing) {
  for (const int place : {0, 3, 57 /* Caps Lock */, 68 /* F11 */, 69 /* F12 */, 83 /* Num Lock */, 101, 224, 1000}) {
    EXPECT_EQ(KeyAtPlace(place, Plain), "") << "place " << place;
  }
}

}  // namespace
