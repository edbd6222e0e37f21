// The page sends the browser only the part of a frame that changed.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/web/changed_area.h"

namespace {

struct AreaCase {
  const char* what;
  std::vector<std::pair<int, int>> changed;  // pixels (x, y) that differ
  // Width and height count both end pixels: changes at x 2 to 30 and y 3 to 9 give 30 - 2 + 1 = 29
  // by 9 - 3 + 1 = 7.
  console::ChangedArea area;
};

TEST(ChangedArea, IsTheSmallestRectangleAroundEveryChangedPixel) {
  using console::ScreenHeight;
  using console::ScreenWidth;
  const AreaCase cases[] = {
      {"nothing changed", {}, {0, 0, 0, 0}},
      {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
      {"the first and the last pixel", {{0, 0}, {ScreenWidth - 1, ScreenHeight - 1}},
       {0, 0, ScreenWidth, ScreenHeight}},
      {"two rows, the wider one below", {{10, 3}, {2, 9}, {30, 9}}, {2, 3, 29, 7}},
      {"a column", {{639, 100}, {639, 101}}, {639, 100, 1, 2}},
  };
  for (const AreaCase& c : cases) {
    std::vector<std::uint8_t> before(ScreenWidth * ScreenHeight, 1);
    std::vector<std::uint8_t> after = before;
    // Pixels lie row after row, one byte each, so (5, 7) is index 7 * ScreenWidth + 5. The value
    // written must differ from the fill of 1, or nothing would change.
    for (const auto& [x, y] : c.changed) after[y * ScreenWidth + x] = 14;
    const console::ChangedArea area = console::FindChangedArea(before.data(), after.data());
    // A failed EXPECT does not stop the test, so the other fields and later cases are still
    // checked.
    EXPECT_EQ(area.x, c.area.x) << c.what;
    EXPECT_EQ(area.y, c.area.y) << c.what;
    EXPECT_EQ(area.width, c.area.width) << c.what;
    EXPECT_EQ(area.height, c.area.height) << c.what;
  }
}

}  // namespace
