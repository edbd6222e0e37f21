/*
 * Adds one process-wide atomic offset to the steady clock's reading, so threads need no mutex.
 */
#include "console/net/net_clock.h"

#include <atomic>
#include <chrono>

namespace console::net {
namespace {

std::atomic<double> movedOn{0};

}  // namespace

double NetSeconds() {
  const double steady = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  return steady + movedOn.load();
}

// Moves add up: 60 and then 30 leave the clock 90 s ahead.
void MoveNetClockOn(double seconds) { movedOn.fetch_add(seconds); }

}  // namespace console::net
