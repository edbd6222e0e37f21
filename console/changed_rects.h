// Where a new frame differs from the one on screen, as rectangles to redraw: what a window
// must send to the display after a change, and no more.
#pragma once

#include <cstdint>
#include <vector>

namespace console {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Rows are looked at in bands of this height; a changed band gives one rectangle over the
// columns from its leftmost to its rightmost change. A text row is one band.
constexpr int ChangedBandRows = 16;

// The rectangles of the 640 x 480 frames `before` and `now` (colour numbers, row by row)
// that cover every pixel in which they differ: one per changed band, bands that follow each
// other over the same columns joined. None when the frames are equal.
std::vector<PixelRect> ChangedRects(const std::uint8_t* before, const std::uint8_t* now);

}  // namespace console
