#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "console/console.h"
#include "support/headless.h"

using namespace console;

namespace {
int CountColour(int colour, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += PixelAt(x, y) == colour;
  }
  return count;
}
}  // namespace

TEST(DrawLine, ClippedToTheScreenKeepingItsSlope) {
  HeadlessConsole headless;
  DrawLine(600, 10, 700, 10, 4);
  EXPECT_EQ(PixelAt(639, 10), 4);
  DrawLine(-10, -10, 10, 10, 2);  // the on-screen part of a diagonal through the origin
  EXPECT_EQ(PixelAt(0, 0), 2);
  EXPECT_EQ(PixelAt(10, 10), 2);
  EXPECT_EQ(PixelAt(5, 5), 2);
}

TEST(DrawBoxAndFillBox, OutlineAndFilledRectangle) {
  HeadlessConsole headless;
  DrawBox(10, 10, 20, 15, 10);
  EXPECT_EQ(CountColour(10, 10, 10, 20, 15), 2 * 11 + 2 * 4);
  EXPECT_EQ(PixelAt(15, 12), 0);
  FillBox(630, 470, 700, 500, 3);
  EXPECT_EQ(CountColour(3, 630, 470, 639, 479), 100);
}

// A ring of border colour 5 with a hole in the middle: painting inside the ring fills the
// ring's inside but not the hole's inside or the outside; a gap in the ring leaks.
TEST(Paint, FillsTheFourConnectedRegionBoundedByTheBorder) {
  HeadlessConsole headless;
  DrawBox(10, 10, 30, 30, 5);
  DrawBox(18, 18, 22, 22, 5);
  FillBox(14, 14, 15, 15, 9);  // another colour inside is painted over, not a border
  Paint(12, 12, 14, 5);
  EXPECT_EQ(PixelAt(12, 12), 14);
  EXPECT_EQ(PixelAt(14, 14), 14);
  EXPECT_EQ(PixelAt(29, 29), 14);
  EXPECT_EQ(PixelAt(20, 20), 0) << "inside the hole";
  EXPECT_EQ(PixelAt(5, 5), 0) << "outside";
  EXPECT_EQ(PixelAt(10, 10), 5) << "the border stays";

  HeadlessConsole leaking;
  DrawBox(10, 10, 30, 30, 5);
  FillBox(30, 20, 30, 20, 0);  // a one-pixel gap in the east side
  Paint(12, 12, 14, 5);
  EXPECT_EQ(PixelAt(5, 5), 14) << "the paint leaks through the gap";
  EXPECT_EQ(PixelAt(639, 479), 14);
}

TEST(Paint, DiagonalGapsDoNotLeak) {
  HeadlessConsole headless;
  DrawLine(10, 0, 0, 10, 5);  // a diagonal line closes a corner for 4-connected fill
  Paint(0, 0, 12, 5);
  EXPECT_EQ(PixelAt(1, 1), 12);
  EXPECT_EQ(PixelAt(20, 20), 0);
}

TEST(DrawArc, RunsCounterClockwiseFromStartToEnd) {
  HeadlessConsole headless;
  DrawArc(100, 100, 50, 4, 0, std::numbers::pi / 2);
  EXPECT_EQ(PixelAt(150, 100), 4) << "angle 0 lies east";
  EXPECT_EQ(PixelAt(100, 50), 4) << "angle pi/2 lies north (y - r sin a)";
  EXPECT_GT(CountColour(4, 134, 63, 137, 66), 0) << "north-east quarter drawn";
  EXPECT_EQ(PixelAt(100, 150), 0) << "south not drawn";
  EXPECT_EQ(PixelAt(50, 100), 0);
}

TEST(DrawArc, EndBelowStartPassesThroughAngleZero) {
  HeadlessConsole headless;
  DrawArc(300, 200, 80, 4, 4.4, 2.5);
  const auto at = [](double a) {
    return PixelAt(300 + static_cast<int>(std::lround(80 * std::cos(a))), 200 - static_cast<int>(std::lround(80 * std::sin(a))));
  };
  EXPECT_EQ(at(4.4), 4);
  EXPECT_EQ(at(2.5), 4);
  EXPECT_EQ(at(0.0), 4) << "through angle 0";
  EXPECT_EQ(at(3.4), 0) << "the gap between 2.5 and 4.4 stays open";
}

TEST(DrawArc, NegativeRadiusIsAnIllegalFunctionCall) {
  HeadlessConsole headless;
  EXPECT_THROW(DrawArc(100, 100, -1, 4, 0, 1), ProgramEnd);
}
