// Gamepads, as the program sees them: a pad only ever types keys. Which keys is the
// program's business, handed over as data: its key table (the keys of each player's nine
// actions, plus the keys that end play, confirm a menu and end a wait) and, screen by
// screen, what the pads are for there. The console maps every pad input through one table,
// the same for a pad on the SDL window, a pad token of a headless script and a network
// guest, so a pad press and the key it stands for are indistinguishable to the program.
//
// What a pad's inputs become (player N's pad types player N's keys):
//
//   input                          Play                 Menu      Wait
//   D-pad or left stick, 4 ways    north/south/west/east -        the wait key
//   A                              take                 -         the wait key
//   X                              inventory            -         the wait key
//   B                              use                  -         the wait key
//   RB / LB (shoulders)            floor up / down      -         the wait key
//   Y, Back (a tap)                -                    -         the wait key
//   Start                          -                    enter     the wait key
//   Back held PadHoldSeconds       escape               -         -
//
// In play a held direction repeats as a held key does: once at once, again after
// PadRepeatDelay, then every PadRepeatInterval. Waits take only fresh presses.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace console {

// What a player's keys do, as far as a pad stands in for them.
enum class KeyRole { North, South, West, East, FloorUp, FloorDown, Take, Inventory, Use };
constexpr int KeyRoleCount = 9;

// The program's key table. Keys as PollKey returns them ("W", "\r", ExtendedKey(ScanUp)).
struct GameKeys {
  // players[p - 1][role]: the key player p presses for it; "" for none.
  std::array<std::array<std::string, KeyRoleCount>, 2> players;
  std::string escape;  // ends play: Back held in Play
  std::string enter;   // confirms a menu: Start in Menu
  std::string wait;    // any button on a wait; best a key no other screen acts on
};

// What the pads are for on the screen shown now.
enum class PadMode {
  Off,   // pads type nothing (no screen reads keys)
  Wait,  // a screen that waits for any key
  Menu,  // a menu screen: only Start, as enter
  Play,  // play: each pad types its player's keys
};

// Hands the console the program's key table; pads type nothing until it has one.
void SetGameKeys(const GameKeys& keys);
const GameKeys& CurrentGameKeys();
// Sets what the pads are for from now on; a press already typed stays in the buffer.
void SetPadMode(PadMode mode);
PadMode CurrentPadMode();

// The key of the same role as `key` for `player`: a key of either player's set becomes the
// player's own (for one remote player who steers a single figure with both key sets).
// Letters match in either case; any other key comes back unchanged.
std::string KeyOfPlayer(std::string_view key, int player);

// A short rumble on the pad of this player (1 or 2), where it has a pad that can.
void RumblePad(int player);

// How a pad's timing feels, on the console's clock.
constexpr double PadHoldSeconds = 1.0;      // Back held this long is escape
constexpr double PadRepeatDelay = 0.4;      // a held direction repeats after this
constexpr double PadRepeatInterval = 0.125; // and then this often (8 times a second)
constexpr double PadStickDeadZone = 0.3;    // of the stick's travel: inside it, no direction
constexpr double PadRumbleSeconds = 0.25;

}  // namespace console
