/*
 * Turns the local time of day into seconds: 01:02:03 gives 3600 + 120 + 3 = 3723.
 */
#include "console/clock_start.h"

#include "console/local_time.h"

namespace console {

double SecondsSinceMidnight() {
  const std::tm local = LocalTime(std::time(nullptr));
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace console
