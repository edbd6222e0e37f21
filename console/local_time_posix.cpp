/*
 * Breaks the moment down with localtime_r into the call's own tm.
 */
#include "console/local_time.h"

namespace console {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return local;
}

}  // namespace console
