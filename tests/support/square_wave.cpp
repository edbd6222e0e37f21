/*
 * Splits samples into runs of exactly equal values and counts the runs whose length fits a
 * frequency.
 */
#include "support/square_wave.h"

#include <cstdlib>

HalfPeriods HalfPeriodsOf(const std::vector<float>& samples) {
  HalfPeriods runs;
  for (std::size_t i = 0; i < samples.size();) {
    std::size_t end = i;
    while (end < samples.size() && samples[end] == samples[i]) ++end;
    if (samples[i] != 0) {
      runs.lengths.push_back(static_cast<int>(end - i));
      runs.levels.push_back(samples[i]);
    }
    i = end;
  }
  return runs;
}

int HalfPeriodsNear(const HalfPeriods& runs, double frequency) {
  // For 441 Hz wanted is 50, so lengths 49 to 51 count.
  const double wanted = 44100 / frequency / 2;
  int count = 0;
  for (int length : runs.lengths) count += std::abs(length - wanted) <= 1;
  return count;
}
