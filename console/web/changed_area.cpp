/*
 * Compares two frames of one byte per pixel row by row, and widens a single set of bounds over the
 * rows that differ.
 */
#include "console/web/changed_area.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"

namespace console {

ChangedArea FindChangedArea(const std::uint8_t* before, const std::uint8_t* after) {
  int top = -1, bottom = -1, left = ScreenWidth, right = -1;
  for (int y = 0; y < ScreenHeight; ++y) {
    const std::uint8_t* was = before + y * ScreenWidth;
    const std::uint8_t* is = after + y * ScreenWidth;
    if (std::memcmp(was, is, ScreenWidth) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // This row is known to differ somewhere, so both scans stop inside it without a bounds check.
    int first = 0;
    while (was[first] == is[first]) ++first;
    int last = ScreenWidth - 1;
    while (was[last] == is[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace console
