// The closing screen's endless sweep as a host's console offers it to the network: ten tones
// of 0.1 tick, 100 to 1000 Hz, back to back, each offered as the one before it starts to
// sound (the console waits at every tone while it mirrors to a guest).
#pragma once

#include <chrono>
#include <thread>

#include "console/net/net_host.h"

namespace closing_sweep {

inline double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Offers sweeps for `seconds` of real time, on a host clock that is the real one; the tones
// offered.
inline long Offer(console::net::NetHost& host, double seconds) {
  constexpr double TickSeconds = 1 / 18.2;
  long offered = 0;
  const double begin = Seconds();
  double start = begin;
  while (start < begin + seconds) {
    for (int frequency = 100; frequency <= 1000; frequency += 100) {
      while (Seconds() < start) std::this_thread::sleep_for(std::chrono::microseconds(200));
      // The closing screen looks at the keys between two sweeps: each is a sound of its own.
      host.OfferTone(Seconds(), start, frequency, 0.1, frequency == 100);
      ++offered;
      start += 0.1 * TickSeconds;
    }
  }
  return offered;
}

}  // namespace closing_sweep
