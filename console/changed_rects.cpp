/*
 * Compares two frames band by band and gathers the differing parts as rectangles, from top to
 * bottom, lengthening the last one while the next band changed over the same columns.
 */
#include "console/changed_rects.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"

namespace console {

std::vector<PixelRect> ChangedRects(const std::uint8_t* before, const std::uint8_t* now) {
  std::vector<PixelRect> rects;
  for (int top = 0; top < ScreenHeight; top += ChangedBandRows) {
    const int bottom = std::min(top + ChangedBandRows, ScreenHeight);
    int left = ScreenWidth, right = -1;
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* a = before + static_cast<std::size_t>(y) * ScreenWidth;
      const std::uint8_t* b = now + static_cast<std::size_t>(y) * ScreenWidth;
      if (std::memcmp(a, b, ScreenWidth) == 0) continue;
      // memcmp has found a difference in this row, so both scans stop inside it without a bounds
      // check.
      int first = 0;
      while (a[first] == b[first]) ++first;
      int last = ScreenWidth - 1;
      while (a[last] == b[last]) --last;
      left = std::min(left, first);
      right = std::max(right, last);
    }
    if (right < 0) continue;
    const PixelRect band{left, top, right - left + 1, bottom - top};
    // Changes in columns 10 to 19 of the first two bands give one rectangle {10, 0, 10, 32}.
    if (!rects.empty() && rects.back().x == band.x && rects.back().width == band.width &&
        rects.back().y + rects.back().height == band.y) {
      rects.back().height += band.height;
    } else {
      rects.push_back(band);
    }
  }
  return rects;
}

}  // namespace console
