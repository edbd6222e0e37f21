/*
 * Checks where printed text lands and what it does to the pixels and the cursor. The screen tests
 * work on a HeadlessConsole that lives for one test or one table row, place the cursor, print, and
 * read the result back. Rows and columns count from 1, while pixels count from 0 in cells 8 wide
 * and 16 high.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/cp437.h"
#include "support/headless.h"

using namespace console;

TEST(PrintText, EachCharacterReplacesItsWholeCell) {
  HeadlessConsole headless;
  // A colour other than 0 everywhere shows up any pixel that printing leaves alone.
  FillBox(0, 0, 639, 479, 9);
  SetColour(14);
  Locate(3, 5);
  PrintText("A ");
  EXPECT_EQ(CellText(3, 5, 2), "A ");
  EXPECT_EQ(CellColour(3, 5), 14);
  // Row 3 begins at y = 2 * 16 and column 5 at x = 4 * 8, so this square covers both printed
  // cells, the blank one included.
  for (int y = 32; y < 48; ++y) {
    for (int x = 32; x < 48; ++x) EXPECT_NE(PixelAt(x, y), 9) << "background of the cell must be colour 0";
  }
  EXPECT_EQ(PixelAt(31, 40), 9);  // the cell before is untouched
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorColumn(), 7);
}

TEST(PrintText, TextThatWouldPassColumn80StartsOnTheNextRow) {
  HeadlessConsole headless;
  Locate(2, 75);
  PrintText("123456");  // would end in column 80: fits
  EXPECT_EQ(CellText(2, 75, 6), "123456");
  Locate(4, 76);
  // Six characters from column 76 would reach 81, so the whole text moves down and nothing stays
  // on row 4.
  PrintText("abcdef");  // would pass column 80
  EXPECT_EQ(CellText(4, 76, 5), "     ");
  EXPECT_EQ(CellText(5, 1, 6), "abcdef");
  EXPECT_EQ(CursorColumn(), 7);
}

TEST(PrintText, LongTextFromColumnOneWrapsCharacterByCharacter) {
  HeadlessConsole headless;
  Locate(1, 1);
  // No row can hold 85 characters, so 80 fill row 1 and five go on to row 2.
  PrintText(std::string(85, 'x'));
  EXPECT_EQ(CellText(1, 80, 1), "x");
  EXPECT_EQ(CellText(2, 1, 6), "xxxxx ");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorColumn(), 6);
}

TEST(PrintText, CodesBelow32AreGlyphsNotControls) {
  HeadlessConsole headless;
  Locate(1, 1);
  PrintText(Cp437("↑↓→←↕"));
  EXPECT_EQ(CellText(1, 1, 5), "\x18\x19\x1a\x1b\x12");
  EXPECT_EQ(CursorColumn(), 6);
}

TEST(PrintLine, LineEndOnRow30ScrollsEverythingUpOneRow) {
  HeadlessConsole headless;
  FillBox(100, 20, 120, 30, 12);  // a drawing, not text: it scrolls too
  Locate(30, 1);
  PrintLine("bottom");
  EXPECT_EQ(CellText(29, 1, 6), "bottom");
  EXPECT_EQ(CellText(30, 1, 6), "      ");
  // One text row is 16 pixels, so the box's top edge moves from y = 20 to 4.
  EXPECT_EQ(PixelAt(110, 4), 12);
  EXPECT_EQ(PixelAt(110, 20), 0);
  EXPECT_EQ(CursorRow(), 30);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST(PrintLine, TextEndingInColumn80AdvancesOneRowOnly) {
  HeadlessConsole headless;
  Locate(5, 71);
  PrintLine("0123456789");
  // Filling column 80 and the line end together advance one row, not two.
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(CursorColumn(), 1);
  Locate(30, 75);
  PrintText("edge!");  // ends in column 80 of the last row: no scroll yet
  EXPECT_EQ(CellText(30, 75, 5), "edge!");
}

TEST(PrintFormatted, FormatsOfTheOptionsScreen) {
  // 12.5 and 0.125 are exact in binary, so they are true ties and show rounding away from zero. A
  // number too wide for its field is printed whole behind a "%", as 1000 is.
  struct Case {
    const char* format;
    double value;
    const char* shown;
  } cases[] = {
      {"###%", 10.0000001, " 10%"}, {"###%", 5, "  5%"},     {"###%", 100, "100%"},
      {"###%", 12.5, " 13%"},      {"###%", 0, "  0%"},      {"###%", 0.4, "  0%"},
      {"###%", 1000, "%1000%"},    {"##.## sec.", 0.5, " 0.50 sec."},
      {"##.## sec.", 99, "99.00 sec."}, {"##.## sec.", 0.125, " 0.13 sec."},
      {"##.## sec.", 0, " 0.00 sec."},
  };
  for (const Case& c : cases) {
    HeadlessConsole headless;
    Locate(7, 3);
    PrintFormatted(c.format, c.value);
    EXPECT_EQ(CellText(7, 3, static_cast<int>(std::string(c.shown).size())), c.shown) << c.format << " " << c.value;
    EXPECT_EQ(CursorRow(), 8) << "a line end follows";
    EXPECT_EQ(CursorColumn(), 1);
  }
}

TEST(NumberText, BlankOrMinusBeforeTheDigits) {
  EXPECT_EQ(NumberText(6), " 6");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-12), "-12");
  EXPECT_EQ(NumberText(32767), " 32767");
}

TEST(Locate, OutsideTheTextScreenIsAnIllegalFunctionCall) {
  // Each pair is one step outside rows 1 to 30 or columns 1 to 80.
  for (const auto& [row, column] : {std::pair{0, 1}, {31, 1}, {1, 0}, {1, 81}}) {
    HeadlessConsole headless;
    EXPECT_THROW(Locate(row, column), ProgramEnd) << row << "," << column;
  }
}

TEST(ClearScreen, BlanksEverythingAndHomesTheCursor) {
  HeadlessConsole headless;
  FillBox(0, 0, 639, 479, 7);
  Locate(10, 10);
  ClearScreen();
  // ASSERT stops at the first wrong pixel instead of reporting each one.
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) ASSERT_EQ(Framebuffer()[i], 0);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(CursorColumn(), 1);
}
