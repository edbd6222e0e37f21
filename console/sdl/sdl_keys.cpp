#include "console/sdl/sdl_keys.h"

#include "console/key_codes.h"

namespace console {
namespace {

struct CharacterKey {
  SDL_Scancode scancode;
  char plain;
  char shifted;
};

constexpr CharacterKey CharacterKeys[] = {
    {SDL_SCANCODE_1, '1', '!'},          {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},          {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},          {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},          {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},          {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_GRAVE, '`', '~'},      {SDL_SCANCODE_MINUS, '-', '_'},
    {SDL_SCANCODE_EQUALS, '=', '+'},     {SDL_SCANCODE_LEFTBRACKET, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, ']', '}'}, {SDL_SCANCODE_BACKSLASH, '\\', '|'},
    {SDL_SCANCODE_NONUSBACKSLASH, '\\', '|'}, {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"'}, {SDL_SCANCODE_COMMA, ',', '<'},
    {SDL_SCANCODE_PERIOD, '.', '>'},     {SDL_SCANCODE_SLASH, '/', '?'},
    {SDL_SCANCODE_SPACE, ' ', ' '},      {SDL_SCANCODE_RETURN, KeyEnter, KeyEnter},
    {SDL_SCANCODE_KP_ENTER, KeyEnter, KeyEnter}, {SDL_SCANCODE_ESCAPE, KeyEsc, KeyEsc},
    {SDL_SCANCODE_TAB, KeyTab, KeyTab},  {SDL_SCANCODE_BACKSPACE, KeyBackspace, KeyBackspace},
    {SDL_SCANCODE_KP_DIVIDE, '/', '/'},  {SDL_SCANCODE_KP_MULTIPLY, '*', '*'},
    {SDL_SCANCODE_KP_MINUS, '-', '-'},   {SDL_SCANCODE_KP_PLUS, '+', '+'},
};

struct NavigationKey {
  SDL_Scancode scancode;
  char scanCode;
};

constexpr NavigationKey NavigationKeys[] = {
    {SDL_SCANCODE_UP, ScanUp},         {SDL_SCANCODE_DOWN, ScanDown},
    {SDL_SCANCODE_LEFT, ScanLeft},     {SDL_SCANCODE_RIGHT, ScanRight},
    {SDL_SCANCODE_PAGEUP, ScanPageUp}, {SDL_SCANCODE_PAGEDOWN, ScanPageDown},
    {SDL_SCANCODE_INSERT, ScanInsert}, {SDL_SCANCODE_DELETE, ScanDelete},
    {SDL_SCANCODE_HOME, ScanHome},     {SDL_SCANCODE_END, ScanEnd},
};

// The numeric keypad: its navigation meaning, and its digit with Num Lock on.
struct KeypadKey {
  SDL_Scancode scancode;
  char scanCode;  // 0: the key has no navigation meaning
  char digit;
};

constexpr KeypadKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_8, ScanUp, '8'},       {SDL_SCANCODE_KP_2, ScanDown, '2'},
    {SDL_SCANCODE_KP_4, ScanLeft, '4'},     {SDL_SCANCODE_KP_6, ScanRight, '6'},
    {SDL_SCANCODE_KP_9, ScanPageUp, '9'},   {SDL_SCANCODE_KP_3, ScanPageDown, '3'},
    {SDL_SCANCODE_KP_0, ScanInsert, '0'},   {SDL_SCANCODE_KP_PERIOD, ScanDelete, '.'},
    {SDL_SCANCODE_KP_7, ScanHome, '7'},     {SDL_SCANCODE_KP_1, ScanEnd, '1'},
    {SDL_SCANCODE_KP_5, 0, '5'},
};

}  // namespace

std::string KeyFromScancode(SDL_Scancode scancode, SDL_Keymod modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    const bool capital = shift != ((modifiers & KMOD_CAPS) != 0);
    return std::string(1, static_cast<char>((capital ? 'A' : 'a') + (scancode - SDL_SCANCODE_A)));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return ExtendedKey(ScanOfFunctionKey(1 + (scancode - SDL_SCANCODE_F1)));
  }
  for (const CharacterKey& key : CharacterKeys) {
    if (key.scancode == scancode) return std::string(1, shift ? key.shifted : key.plain);
  }
  for (const NavigationKey& key : NavigationKeys) {
    if (key.scancode == scancode) return ExtendedKey(key.scanCode);
  }
  for (const KeypadKey& key : KeypadKeys) {
    if (key.scancode != scancode) continue;
    // As on a PC: Num Lock (or Shift against it) gives the digit, otherwise the cursor block.
    const bool digits = ((modifiers & KMOD_NUM) != 0) != shift;
    if (digits) return std::string(1, key.digit);
    return key.scanCode != 0 ? ExtendedKey(key.scanCode) : "";
  }
  return "";
}

}  // namespace console
