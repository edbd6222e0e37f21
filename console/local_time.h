// The local time of a moment, read safely from any thread (the C library's own localtime
// shares one result among all callers).
#pragma once

#include <ctime>

namespace console {

std::tm LocalTime(std::time_t moment);

}  // namespace console
