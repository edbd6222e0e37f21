// Where a backend's real clock starts.
#pragma once

namespace console {

// Seconds since local midnight now, to the second: a backend's clock starts there, so it
// reads like the old one (and seeds differ from run to run) but runs on monotonically past
// midnight.
double SecondsSinceMidnight();

}  // namespace console
