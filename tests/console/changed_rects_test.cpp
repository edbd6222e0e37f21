// The parts of a frame the window redraws: every changed pixel covered, nothing else but
// the rest of its band's columns.
#include "console/changed_rects.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "console/console.h"

namespace console {
// Found by GoogleTest through argument-dependent lookup, so it must stay in the namespace of
// PixelRect. A failed comparison then shows {10, 0, 591, 16} as 591x16+10+0.
void PrintTo(const PixelRect& r, std::ostream* out) { *out << r.width << "x" << r.height << "+" << r.x << "+" << r.y; }
}  // namespace console

namespace {

using console::PixelRect;
using Frame = std::vector<std::uint8_t>;

Frame Blank() { return Frame(console::ScreenWidth * console::ScreenHeight, 0); }

struct Case {
  const char* name;
  std::vector<std::pair<int, int>> changed;  // x, y
  // Fields run x, y, width, height. Bands are 16 rows high, so a pixel at y 17 gives y 16, and
  // columns 10 to 600 give width 600 - 10 + 1 = 591.
  std::vector<PixelRect> rects;
};

TEST(ChangedRects, CoverTheChangedPixelsBandByBand) {
  const Case cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel", {{5, 17}}, {{5, 16, 1, 16}}},
      {"the corners of the screen", {{0, 0}, {639, 479}}, {{0, 0, 1, 16}, {639, 464, 1, 16}}},
      {"two places in one band", {{10, 3}, {600, 12}}, {{10, 0, 591, 16}}},
      {"bands that follow over the same columns are joined", {{20, 40}, {30, 40}, {20, 50}, {30, 60}, {20, 66}, {30, 66}},
       {{20, 32, 11, 48}}},
      {"bands over other columns stay apart", {{20, 40}, {21, 56}}, {{20, 32, 1, 16}, {21, 48, 1, 16}}},
      {"a band between stays apart", {{20, 0}, {20, 40}}, {{20, 0, 1, 16}, {20, 32, 1, 16}}},
  };
  for (const Case& c : cases) {
    const Frame before = Blank();
    Frame now = Blank();
    // Pixels are stored row by row, one byte each; 9 merely has to differ from the 0 of Blank.
    for (auto [x, y] : c.changed) now[y * console::ScreenWidth + x] = 9;
    // Vector equality also checks the order, so the expected rectangles must be listed from the
    // top band down.
    EXPECT_EQ(console::ChangedRects(before.data(), now.data()), c.rects) << c.name;
  }
}

TEST(ChangedRects, AWholeNewScreenIsOneRectangle) {
  const Frame before = Blank();
  // Every pixel differs from before, so all bands span the same columns and must join into one.
  const Frame now(before.size(), 4);
  const std::vector<PixelRect> whole{{0, 0, console::ScreenWidth, console::ScreenHeight}};
  EXPECT_EQ(console::ChangedRects(before.data(), now.data()), whole);
}

}  // namespace
