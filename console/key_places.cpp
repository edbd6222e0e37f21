/*
 * Turns a physical key and its modifiers into the string the game reads as a key. Letters, digits,
 * function keys and the numeric keypad's digits are runs of consecutive place numbers, so the
 * distance from the first one gives the result; the other keys are looked up in small tables. A
 * place that neither a run nor a table covers gives an empty string, which PushKey drops.
 */
#include "console/key_places.h"

#include "console/key_codes.h"

namespace console {
namespace {

struct CharacterKey {
  int place;
  char plain;
  char shifted;
};

constexpr CharacterKey CharacterKeys[] = {
    {place::Grave, '`', '~'},          {place::Minus, '-', '_'},
    {place::Equals, '=', '+'},         {place::LeftBracket, '[', '{'},
    {place::RightBracket, ']', '}'},   {place::Backslash, '\\', '|'},
    {place::NonUsBackslash, '\\', '|'}, {place::Semicolon, ';', ':'},
    {place::Apostrophe, '\'', '"'},    {place::Comma, ',', '<'},
    {place::Period, '.', '>'},         {place::Slash, '/', '?'},
    {place::Space, ' ', ' '},          {place::Enter, KeyEnter, KeyEnter},
    {place::KeypadEnter, KeyEnter, KeyEnter}, {place::Escape, KeyEsc, KeyEsc},
    {place::Tab, KeyTab, KeyTab},      {place::Backspace, KeyBackspace, KeyBackspace},
    {place::KeypadDivide, '/', '/'},   {place::KeypadMultiply, '*', '*'},
    {place::KeypadMinus, '-', '-'},    {place::KeypadPlus, '+', '+'},
};

// The digit row, 1 to 9 and then 0, with the characters Shift gives.
constexpr char DigitRow[] = "1234567890";
// Must keep the order of DigitRow, since one index serves both.
constexpr char ShiftedDigitRow[] = "!@#$%^&*()";

struct NavigationKey {
  int place;
  char scanCode;
};

constexpr NavigationKey NavigationKeys[] = {
    {place::Up, ScanUp},         {place::Down, ScanDown},
    {place::Left, ScanLeft},     {place::Right, ScanRight},
    {place::PageUp, ScanPageUp}, {place::PageDown, ScanPageDown},
    {place::Insert, ScanInsert}, {place::Delete, ScanDelete},
    {place::Home, ScanHome},     {place::End, ScanEnd},
};

// The numeric keypad, 1 to 9 and then 0 and the period: its navigation meaning (0 for
// none), and its character with Num Lock on.
struct KeypadKey {
  char scanCode;
  char digit;
};

// Indexed by the distance from place::Keypad1, so the entries must stay in place order, 89 to 99.
constexpr KeypadKey KeypadKeys[] = {
    {ScanEnd, '1'},    {ScanDown, '2'},   {ScanPageDown, '3'}, {ScanLeft, '4'},
    {0, '5'},          {ScanRight, '6'},  {ScanHome, '7'},     {ScanUp, '8'},
    {ScanPageUp, '9'}, {ScanInsert, '0'}, {ScanDelete, '.'},
};

}  // namespace

std::string KeyAtPlace(int keyPlace, KeyModifiers modifiers) {
  const bool shift = modifiers.shift;
  if (keyPlace >= place::A && keyPlace <= place::Z) {
    // Shift and Caps Lock cancel each other: with both on, a letter is small.
    const bool capital = shift != modifiers.capsLock;
    return std::string(1, static_cast<char>((capital ? 'A' : 'a') + (keyPlace - place::A)));
  }
  if (keyPlace >= place::Digit1 && keyPlace <= place::Digit0) {
    // The 0 key comes last in this run, so place 39 gives index 9: '0', or ')' with Shift.
    const int n = keyPlace - place::Digit1;
    return std::string(1, shift ? ShiftedDigitRow[n] : DigitRow[n]);
  }
  if (keyPlace >= place::F1 && keyPlace <= place::F10) {
    // F3 is place 60, so n is 3 and the scan code is 59 + 3 - 1 = 61.
    return ExtendedKey(ScanOfFunctionKey(1 + (keyPlace - place::F1)));
  }
  for (const CharacterKey& key : CharacterKeys) {
    if (key.place == keyPlace) return std::string(1, shift ? key.shifted : key.plain);
  }
  for (const NavigationKey& key : NavigationKeys) {
    if (key.place == keyPlace) return ExtendedKey(key.scanCode);
  }
  if (keyPlace >= place::Keypad1 && keyPlace <= place::KeypadPeriod) {
    const KeypadKey& key = KeypadKeys[keyPlace - place::Keypad1];
    // As on a PC: Num Lock (or Shift against it) gives the digit, otherwise the cursor block.
    if (modifiers.numLock != shift) return std::string(1, key.digit);
    // The middle key, 5, has no navigation meaning, so it gives no key when its digit is not
    // chosen.
    return key.scanCode != 0 ? ExtendedKey(key.scanCode) : "";
  }
  return "";
}

}  // namespace console
