// Reading the speaker's square wave back from its samples (mono floats at 44.1 kHz).
#pragma once

#include <vector>

// The runs of equal non-zero samples: each is half a period of a square wave.
struct HalfPeriods {
  std::vector<int> lengths;
  std::vector<float> levels;
};

HalfPeriods HalfPeriodsOf(const std::vector<float>& samples);

// Half periods of a tone of this frequency at 44.1 kHz, not counting a tone's first and
// last half period, which its start and end may cut.
int HalfPeriodsNear(const HalfPeriods& runs, double frequency);
