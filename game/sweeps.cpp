/*
 * Steps through ten frequencies, both ends included, so a sweep asks for ten times `ticks` of
 * sound.
 */
#include "game/sweeps.h"

#include "console/console.h"

void RisingSweep(double ticks) {
  for (int frequency = 100; frequency <= 1000; frequency += 100) console::Tone(frequency, ticks);
}

void FallingSweep(double ticks) {
  for (int frequency = 1000; frequency >= 100; frequency -= 100) console::Tone(frequency, ticks);
}
