/*
 * Turns lines, boxes, arcs and border fills into single PlotPixel calls on the shared screen.
 * Boxes and the radius lines of an arc go through DrawLine, while FillBox and Paint visit the
 * pixels themselves. Paint also reads the screen to find its border, so an outline has to be drawn
 * before it is filled.
 */
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "console/console_state.h"

namespace console {
namespace {

using detail::PlotPixel;
using detail::screen;

constexpr double FullTurn = 2 * std::numbers::pi;

// A negative angle draws a radius line to that angle and then counts as its absolute
// value, as the old graphics statements did.
double ArcAngle(int x, int y, int radius, int colour, double angle) {
  // -0.0 passes this test as well, so angle 0 itself gets no radius line.
  if (angle >= 0) return angle;
  angle = -angle;
  DrawLine(x, y, x + static_cast<int>(std::lround(radius * std::cos(angle))),
           y - static_cast<int>(std::lround(radius * std::sin(angle))), colour);
  return angle;
}

}  // namespace

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  // Bresenham; every point is clipped on its own so a line partly off the screen keeps the
  // slope it would have on a larger screen.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // dy is kept negative, so one error term serves every slope. From (0,0) to (3,1) it starts at 3
  // - 1 = 2, and the points are (0,0), (1,0), (2,1), (3,1).
  int error = dx + dy;
  for (;;) {
    PlotPixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

void DrawBox(int x1, int y1, int x2, int y2, int colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x2, y2, x1, y2, colour);
  DrawLine(x1, y2, x1, y1, colour);
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  // A box wholly off the screen ends with left > right or top > bottom, and the loops do nothing.
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), ScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), ScreenHeight - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) PlotPixel(x, y, colour);
  }
}

void Paint(int x, int y, int paint, int border) {
  border &= 15;
  if (!detail::OnScreen(x, y) || screen.pixels[y][x] == border) return;
  std::vector<bool> seen(ScreenWidth * ScreenHeight, false);
  std::vector<int> open{y * ScreenWidth + x};
  seen[open.back()] = true;
  while (!open.empty()) {
    const int at = open.back();
    open.pop_back();
    const int px = at % ScreenWidth, py = at / ScreenWidth;
    PlotPixel(px, py, paint);
    const int neighbours[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& n : neighbours) {
      if (!detail::OnScreen(n[0], n[1])) continue;
      const int index = n[1] * ScreenWidth + n[0];
      if (seen[index] || screen.pixels[n[1]][n[0]] == border) continue;
      // Marked when pushed, so no pixel enters the list twice. The colour alone would not stop the
      // fill, since painted pixels need not have the border colour.
      seen[index] = true;
      open.push_back(index);
    }
  }
}

void DrawArc(int x, int y, int radius, int colour, double start, double end) {
  if (radius < 0) IllegalFunctionCall();
  start = ArcAngle(x, y, radius, colour, start);
  end = ArcAngle(x, y, radius, colour, end);
  if (end < start) end += FullTurn;  // counter-clockwise through angle 0
  // Half a pixel of arc per step keeps neighbouring points touching: radius 100 steps by 0.005
  // radians. Radius 0 would divide by zero.
  const double step = radius > 0 ? 0.5 / radius : FullTurn;
  for (double a = start;; a += step) {
    const double angle = std::min(a, end);
    PlotPixel(x + static_cast<int>(std::lround(radius * std::cos(angle))),
              y - static_cast<int>(std::lround(radius * std::sin(angle))), colour);
    if (angle >= end) break;
  }
}

}  // namespace console
