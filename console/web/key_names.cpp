/*
 * Turns a browser key code into a place number. Letters, digits, keypad digits and F1 to F10 are
 * computed as an offset from the first place of their run; other codes are looked up in a table by
 * linear search. Matching is exact and case-sensitive, and a code that passes every step unmatched
 * gives 0.
 */
#include "console/web/key_names.h"

#include "console/key_places.h"

namespace console {
namespace {

struct NamedPlace {
  std::string_view code;
  int place;
};

// The places whose names do not follow from a letter or a digit.
constexpr NamedPlace NamedPlaces[] = {
    {"Enter", place::Enter},
    {"Escape", place::Escape},
    {"Backspace", place::Backspace},
    {"Tab", place::Tab},
    {"Space", place::Space},
    {"Minus", place::Minus},
    {"Equal", place::Equals},
    {"BracketLeft", place::LeftBracket},
    {"BracketRight", place::RightBracket},
    {"Backslash", place::Backslash},
    {"IntlBackslash", place::NonUsBackslash},
    {"Semicolon", place::Semicolon},
    {"Quote", place::Apostrophe},
    {"Backquote", place::Grave},
    {"Comma", place::Comma},
    {"Period", place::Period},
    {"Slash", place::Slash},
    {"Insert", place::Insert},
    {"Home", place::Home},
    {"PageUp", place::PageUp},
    {"Delete", place::Delete},
    {"End", place::End},
    {"PageDown", place::PageDown},
    {"ArrowRight", place::Right},
    {"ArrowLeft", place::Left},
    {"ArrowDown", place::Down},
    {"ArrowUp", place::Up},
    {"NumpadDivide", place::KeypadDivide},
    {"NumpadMultiply", place::KeypadMultiply},
    {"NumpadSubtract", place::KeypadMinus},
    {"NumpadAdd", place::KeypadPlus},
    {"NumpadEnter", place::KeypadEnter},
    {"NumpadDecimal", place::KeypadPeriod},
};

// The one character after `prefix`, or 0.
char After(std::string_view code, std::string_view prefix) {
  // The size test makes the match whole: "KeyW" after "Key" gives 'W', but "NumpadAdd" after
  // "Numpad" has three characters left, gives 0 and so goes on to the table.
  return code.size() == prefix.size() + 1 && code.substr(0, prefix.size()) == prefix ? code.back() : '\0';
}

}  // namespace

int KeyPlaceOfCode(std::string_view code) {
  // Needs the letters' places to be consecutive: "KeyC" gives place::A + 2.
  if (const char letter = After(code, "Key"); letter >= 'A' && letter <= 'Z') return place::A + (letter - 'A');
  // The digit row runs 1 to 9, then 0; so does the keypad.
  if (const char digit = After(code, "Digit"); digit >= '1' && digit <= '9') return place::Digit1 + (digit - '1');
  if (code == "Digit0") return place::Digit0;
  if (const char digit = After(code, "Numpad"); digit >= '1' && digit <= '9') return place::Keypad1 + (digit - '1');
  if (code == "Numpad0") return place::Keypad0;
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    const std::string_view number = code.substr(1);
    // A lone character need not be a digit: "Fx" gives 'x' - '0' = 72, which the range test below
    // rejects, as it does the 0 that "F11" gets here.
    const int n = number.size() == 1 ? number[0] - '0' : (number == "10" ? 10 : 0);
    if (n >= 1 && n <= 10) return place::F1 + (n - 1);
  }
  for (const NamedPlace& named : NamedPlaces) {
    if (named.code == code) return named.place;
  }
  return 0;
}

}  // namespace console
