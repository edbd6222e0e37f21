// Where two frames of colour numbers differ: the page sends the browser only that much of
// a new frame, for the browser's cost of a frame grows with the pixels it is given.
#pragma once

#include <cstdint>

namespace console {

// The smallest rectangle holding every pixel that differs; width 0 when none does.
struct ChangedArea {
  int x = 0, y = 0, width = 0, height = 0;
};
ChangedArea FindChangedArea(const std::uint8_t* before, const std::uint8_t* after);

}  // namespace console
