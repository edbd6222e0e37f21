#include "console/headless/poll_clock.h"

#include <cmath>
#include <limits>

namespace console {
namespace {

constexpr std::uint64_t NeverReached = std::numeric_limits<std::uint64_t>::max();
// Doubles of one binade are the whole multiples 2^52 .. 2^53 - 1 of its ulp.
constexpr std::uint64_t BinadeTop = std::uint64_t{1} << 53;

}  // namespace

// Inside one binade every reading is a whole number of ulps, and adding PollSeconds adds the
// same number of them each time: the fraction of an ulp it carries rounds the same way at
// every addition, and an exact tie, rounded to even, leaves an even multiple that the next
// tie rounds the same way again. So after one real addition the step repeats until the sum
// comes near the top of the binade, where the next additions are made one by one again.
double AfterPolls(double clock, std::uint64_t polls) {
  while (polls > 0) {
    const double next = clock + PollSeconds;
    --polls;
    if (next == clock) return clock;  // too large for a millisecond to move it
    clock = next;
    if (polls == 0 || !std::isnormal(clock)) continue;
    int exponent = 0;
    std::frexp(clock, &exponent);
    const double ulp = std::ldexp(1.0, exponent - 53);
    const auto units = static_cast<std::uint64_t>(clock / ulp);
    const auto step = static_cast<std::uint64_t>(((clock + PollSeconds) - clock) / ulp);
    // A step from m to m + step is the same as all others while m + step + 1 < 2^53: the sum
    // then rounds to a reading inside the binade.
    if (step == 0 || units + step + 1 >= BinadeTop) continue;
    const std::uint64_t repeatable = (BinadeTop - 2 - step - units) / step + 1;
    const std::uint64_t taken = repeatable < polls ? repeatable : polls;
    clock = static_cast<double>(units + taken * step) * ulp;
    polls -= taken;
  }
  return clock;
}

std::uint64_t PollsToReach(double clock, double target) {
  // A target that is no later than the next reading, or not a number, is reached at once.
  if (!(target > AfterPolls(clock, 1))) return 1;
  std::uint64_t reached = 2;
  while (AfterPolls(clock, reached) < target) {
    if (reached > NeverReached / 4) return NeverReached;
    reached *= 2;
  }
  std::uint64_t short_of = reached / 2;  // the clock is still below the target after these
  while (reached - short_of > 1) {
    const std::uint64_t middle = short_of + (reached - short_of) / 2;
    (AfterPolls(clock, middle) >= target ? reached : short_of) = middle;
  }
  return reached;
}

}  // namespace console
