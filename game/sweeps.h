// The game's sounds: ten tones 100 Hz apart.
#pragma once

// 100, 200 ... 1000 Hz, each for `ticks` clock ticks.
void RisingSweep(double ticks);
// 1000, 900 ... 100 Hz.
void FallingSweep(double ticks);
