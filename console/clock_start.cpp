/*
 * Turns the local wall-clock time into seconds since midnight: 01:02:03 gives 3723.
 */
#include "console/clock_start.h"

#include <ctime>

namespace console {

double SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace console
