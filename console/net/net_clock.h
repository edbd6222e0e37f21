// The clock the network's own waits and limits run on: a guest's 90 s of joining again, the
// 120 s a lost guest's place is kept, the pauses between tries and the tallies of tries.
#pragma once

namespace console::net {

// Seconds on a steady clock, plus however far tests have moved it on.
double NetSeconds();
// For tests: the clock reads this much later from now on, as if the time had passed, so that
// limits of minutes can be tested in moments. Any thread may read the clock meanwhile.
void MoveNetClockOn(double seconds);

}  // namespace console::net
