// The title screen as it stands while it waits for its key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/colours.h"
#include "console/cp437.h"
#include "intro_run.h"
#include "present/picture_store.h"
#include "screens/title_screen.h"
#include "support/headless.h"

using console::Black, console::Red, console::DarkGrey, console::Yellow, console::White;

namespace {

struct Rect {
  int left, top, width, height;
  bool Holds(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

// What the title screen draws last, in its order: the eight pictures, then the figures.
struct Drawing {
  bool figure;
  int n, x, y;
};
constexpr Drawing TitleDrawings[] = {
    {false, 20, 50, 50},   {false, 25, 550, 390}, {false, 18, 300, 240}, {false, 12, 30, 330},
    {false, 24, 250, 370}, {false, 15, 200, 290}, {false, 23, 450, 340}, {false, 21, 95, 380},
    {true, 1, 210, 76},    {true, 2, 404, 76},    {true, 2, 545, 350},   {true, 1, 370, 340}};

// Decodes the picture or figure a drawing shows.
bool DecodeDrawing(const Drawing& d, int& width, int& height, std::vector<std::uint8_t>& colours) {
  if (d.figure) return console::DecodePicture(pictures.figureBank.bytes[d.n].data(), FigureSlotBytes, width, height, colours);
  return console::DecodePicture(pictures.pictureBank.bytes[d.n].data(), PictureSlotBytes, width, height, colours);
}

std::vector<Rect> TitlePictureRects() {
  std::vector<Rect> rects;
  for (const Drawing& d : TitleDrawings) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    if (DecodeDrawing(d, width, height, colours)) rects.push_back({d.x, d.y, width, height});
  }
  return rects;
}

bool InAnyRect(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects) {
    if (r.Holds(x, y)) return true;
  }
  return false;
}

bool IsBlockOrBlank(char c) {
  const std::string blocks = console::Cp437(" █▀▄▌▐");
  return blocks.find(c) != std::string::npos;
}

struct Text {
  int row, column, colour;
  const char* text;
};

constexpr Text TitleTexts[] = {
    {5, 30, White, "Brovenix presenteert"},
    {17, 17, White, "A"},
    {18, 12, White, "COMPETITIVE"},
    {19, 13, White, "ADVENTURE"},
    {30, 38, White, "Two players duel to death...in the arena !"},
};

// A point of a band: polar around a bowl's centre, angle as DrawArc counts it.
struct Polar {
  int cx, cy;
  double radius, angle;
};

int PixelAtPolar(const Polar& p) {
  return console::PixelAt(p.cx + static_cast<int>(std::lround(p.radius * std::cos(p.angle))),
                          p.cy - static_cast<int>(std::lround(p.radius * std::sin(p.angle))));
}

class TitleScreen : public testing::Test {
 protected:
  void SetUp() override { ShowUntilWaiting(ShowTitleScreen); }
};

}  // namespace

TEST_F(TitleScreen, TextsStandAtTheirRowsAndColumns) {
  for (const Text& t : TitleTexts) {
    SCOPED_TRACE(t.text);
    const int length = static_cast<int>(std::string(t.text).size());
    EXPECT_EQ(CellText(t.row, t.column, length), t.text);
    for (int i = 0; i < length; ++i) {
      if (t.text[i] != ' ') {
        EXPECT_EQ(CellColour(t.row, t.column + i), t.colour) << "column " << t.column + i;
      }
    }
  }
}

TEST_F(TitleScreen, SloganLeavesTheScreenUnscrolled) {
  EXPECT_EQ(console::CursorRow(), 30);
  EXPECT_EQ(console::CursorColumn(), 80);
  EXPECT_EQ(CellText(4, 30, 20), std::string(20, ' '));
  EXPECT_EQ(CellText(5, 30, 8), "Brovenix");
}

TEST_F(TitleScreen, LogoIsYellowBlocksOnRowsEightToTwelveFromColumnOne) {
  // Columns 53 on lie under the red 3.
  constexpr int VisibleColumns = 52;
  for (int row = 8; row <= 12; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::string cells = CellText(row, 1, VisibleColumns);
    for (int i = 0; i < VisibleColumns; ++i) {
      ASSERT_TRUE(IsBlockOrBlank(cells[i])) << "column " << i + 1;
      if (cells[i] != ' ') {
        EXPECT_EQ(CellColour(row, i + 1), Yellow) << "column " << i + 1;
      }
    }
  }
  EXPECT_NE(CellCharacter(8, 1), ' ');
  EXPECT_NE(CellCharacter(12, 1), ' ');
  EXPECT_EQ(CellCharacter(7, 1), ' ');
  EXPECT_EQ(CellCharacter(13, 1), ' ');
}

TEST_F(TitleScreen, SubtitleIsCutOutOfWhiteBlocksInTheWedge) {
  // Left of the subtitle the wedge is white; what the blocks leave black are its letters.
  for (int row = 14; row <= 15; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::string cells = CellText(row, 8, 45);
    int cutCells = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ASSERT_TRUE(IsBlockOrBlank(cells[i])) << "column " << i + 8;
      if (cells[i] != ' ') {
        EXPECT_EQ(CellColour(row, static_cast<int>(i) + 8), White);
      }
      if (cells[i] != static_cast<char>(219)) ++cutCells;
    }
    EXPECT_GT(cutCells, 20) << "no letters cut out";
  }
  EXPECT_EQ(CellText(14, 9, 3), console::Cp437("▄▄ "));  // the bar and stem of the T
  EXPECT_EQ(CellText(15, 10, 2), console::Cp437("█ "));
}

// The red 3 is painted over the end of the logo only: no pixel of the subtitle's cells is red,
// and its last letter ends clear of the 3 on both rows.
TEST_F(TitleScreen, TheRedThreeCoversNoneOfTheSubtitle) {
  for (int row = 14; row <= 15; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    int lastLetterColumn = 0;
    for (int column = 9; column <= 80; ++column) {
      bool red = false;
      for (int y = 16 * row - 16; y < 16 * row; ++y) {
        for (int x = 8 * column - 8; x < 8 * column; ++x) red = red || console::PixelAt(x, y) == 4;
      }
      if (red) break;
      if (CellCharacter(row, column) != static_cast<char>(219)) lastLetterColumn = column;
    }
    EXPECT_EQ(lastLetterColumn, 51) << "the subtitle's last cut-out cell";
  }
}

TEST_F(TitleScreen, WhiteWedgeLiesOverItsGreyShadow) {
  // Points clear of texts and pictures.
  struct Point {
    int x, y, colour;
  };
  const Point points[] = {{20, 300, DarkGrey}, {400, 260, DarkGrey}, {60, 320, White},   {250, 250, White},
                          {620, 202, White},   {5, 300, Black},      {200, 420, Black},  {45, 210, Black},
                          {600, 150, Black}};
  for (const Point& p : points) EXPECT_EQ(console::PixelAt(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

TEST_F(TitleScreen, RedThreeFillsBothBands) {
  // Angles a little inside each band's ends, radii a little inside its arcs.
  struct Band {
    Polar centre;
    double from, to;
  };
  const Band bands[] = {{{500, 100, 0, 0}, 4.45, 2.45 + 2 * std::numbers::pi},
                        {{500, 220, 0, 0}, 3.45, 0.95 + 2 * std::numbers::pi}};
  for (const Band& band : bands) {
    for (double angle = band.from; angle <= band.to; angle += 0.01) {
      for (double radius = 42; radius <= 78; radius += 2) {
        const Polar p{band.centre.cx, band.centre.cy, radius, angle};
        ASSERT_EQ(PixelAtPolar(p), Red) << "centre " << p.cy << " radius " << radius << " angle " << angle;
      }
    }
  }
}

TEST_F(TitleScreen, RedThreePaintsNothingOutsideItsBands) {
  // The hollows and the open sides of the bowls keep what lay there.
  const Polar outside[] = {{500, 100, 0, 0},  {500, 100, 20, 1},   {500, 100, 60, 3.3}, {500, 100, 60, 3.8},
                           {500, 220, 0, 0},  {500, 220, 20, 4},   {500, 220, 60, 2.4}, {500, 220, 60, 2.9},
                           {500, 100, 90, 0}, {500, 220, 90, 5.5}};
  for (const Polar& p : outside) EXPECT_NE(PixelAtPolar(p), Red) << p.cy << " " << p.radius << " " << p.angle;
  // A leak would run over the whole screen: no red beyond the 3's reach but in pictures.
  const std::vector<Rect> pictureRects = TitlePictureRects();
  const Rect three{420, 20, 161, 281};
  for (int y = 0; y < console::ScreenHeight; ++y) {
    for (int x = 0; x < console::ScreenWidth; ++x) {
      if (three.Holds(x, y) || InAnyRect(pictureRects, x, y)) continue;
      ASSERT_NE(console::PixelAt(x, y), Red) << "at " << x << "," << y;
    }
  }
}

TEST_F(TitleScreen, PicturesAndFiguresStandWhereTheyShould) {
  // From the last drawn back: where two overlap, the later one shows.
  std::vector<bool> shown(console::ScreenWidth * console::ScreenHeight, false);
  for (auto d = std::rbegin(TitleDrawings); d != std::rend(TitleDrawings); ++d) {
    SCOPED_TRACE((d->figure ? "figure " : "picture ") + std::to_string(d->n));
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    ASSERT_TRUE(DecodeDrawing(*d, width, height, colours));
    for (int y = d->y; y < d->y + height; ++y) {
      for (int x = d->x; x < d->x + width; ++x) {
        if (shown[y * console::ScreenWidth + x]) continue;
        shown[y * console::ScreenWidth + x] = true;
        ASSERT_EQ(console::PixelAt(x, y), colours[(y - d->y) * width + (x - d->x)]) << "at " << x << "," << y;
      }
    }
  }
}
