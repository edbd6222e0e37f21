// The console core's own state, shared by its files and by nothing else.
#pragma once

#include <cstdint>

#include "console/backend.h"
#include "console/console.h"

namespace console::detail {

struct ScreenState {
  std::uint8_t pixels[ScreenHeight][ScreenWidth] = {};
  int row = 1;
  int column = 1;
  int colour = 15;
  // A character printed in column 80 leaves the cursor waiting to wrap: the move to the next
  // row (and the scroll on row 30) happens only when something more is printed there, so a
  // text that ends in column 80 followed by a line end advances one row, not two.
  bool wrapPending = false;
  bool changed = true;     // since the backend last presented it
  bool unmirrored = true;  // since network play last sent it
  bool textMode = false;
};

extern ScreenState screen;
extern Backend* backend;

// The moment up to which the program owes the tone waits it skipped (see
// Backend::QueueAhead); none when it owes nothing.
constexpr double NothingOwed = -1e300;
extern double owedUntil;
// Waits out what the program owes, before it looks at the keys, the clock or the screen, so
// that it does so at the moment it would have after waiting at every tone.
void PayOwedWait();

inline void MarkChanged() {
  if (owedUntil != NothingOwed) PayOwedWait();
  screen.changed = true;
  screen.unmirrored = true;
}

inline bool OnScreen(int x, int y) { return x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight; }
// Sets a pixel when it lies on the screen; others are clipped away.
inline void PlotPixel(int x, int y, int colour) {
  if (OnScreen(x, y)) {
    screen.pixels[y][x] = static_cast<std::uint8_t>(colour & 15);
    MarkChanged();
  }
}
// Moves the whole screen up one text row, the bottom row becoming colour 0.
void ScrollUp();
// Empties the tone queue (a new backend starts silent).
void ResetTones();
// A key poll: the next tone begins another sound.
void NoteKeyPoll();
void ResetKeyboard();
// Forgets the game's key table and the pad mode (a new backend starts afresh).
void ResetGamepadKeys();

// Keys that fall due on the console's clock with no new event: a held pad direction
// repeating, Back held long enough. Whoever holds such keys (the pads) hands the keyboard
// these when it first has one; until then nothing is held and nothing falls due.
struct HeldKeys {
  double (*nextMoment)();       // the first clock reading with something to type
  void (*typeDue)(double now);  // types what is due by `now`
  void (*forgetHolds)();        // a hold under way types nothing; it must begin afresh
  void (*reset)();              // forgets everything held (a new backend starts afresh)
};
extern const HeldKeys* heldKeys;

// Network play's side of the console, where there is one: told at every waiting point
// (before the backend) and of every tone queued, and asked whether the remote guest has
// taken over a player.
class RemoteConsole {
 public:
  virtual ~RemoteConsole() = default;
  virtual void AtWaitingPoint() = 0;
  virtual void ToneQueued(double start, double frequency, double ticks, bool newSound) = 0;
  virtual bool PlaysPlayer(int player) = 0;
};
extern RemoteConsole* remote;

}  // namespace console::detail
