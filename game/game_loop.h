// The real-time game loop: one key poll per pass, the timed events (supply drop, Roamer
// step, Tip step, end of the anti-wall effect), one key handed to its player, then the
// status line, the end test and the room checks.
#pragma once

// Returns after the key with which a player's lives dropped to 0 or below, or after ESC.
void RunGame();
// Every 60 seconds: a Levenselyxer, a diving suit/elixir/torch and a weapon in random empty
// rooms, each found in at most 30 draws, then a short beep.
void SupplyDrop();
// One pass of the loop (exposed for tests and benchmarks); false when RunGame must return.
bool RunGamePass();
// The start of RunGame: both views, the cursors, the timers.
void StartGame();
