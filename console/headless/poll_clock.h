// The headless clock's grid: it moves 1 ms at every key poll, by repeated addition, so the
// reading after n polls carries the rounding of n separate additions. A run that leaps over
// polls computes the same readings here without making every addition.
#pragma once

#include <cstdint>

namespace console {

constexpr double PollSeconds = 0.001;

// The reading after `polls` additions of PollSeconds to `clock`, bit for bit the result of
// adding them one at a time.
double AfterPolls(double clock, std::uint64_t polls);

// The fewest polls, at least one, after which the clock reads `target` or more; a target
// the clock cannot reach (it has grown too large to move) gives the largest count.
std::uint64_t PollsToReach(double clock, double target);

}  // namespace console
