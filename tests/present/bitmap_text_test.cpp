/*
 * Checks the large bitmap text that PrintBig draws, cell by cell, against glyphs from crafted
 * picture files loaded before each test. The main test first covers the row with "#" in the plain
 * font, prints over it and reads the cells back, so that a cell touched by mistake shows up as
 * well as a wrong letter. The others check the exact pixels a blank erases and the stop on an
 * illegal mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "crafted_pictures.h"
#include "fatal_stop.h"
#include "present/bitmap_text.h"
#include "support/headless.h"

namespace {

constexpr int TextRow = 5;
constexpr int ColourBefore = 7;
constexpr int Untouched = 9;  // colour of the "#" cells laid under the text

class BitmapText : public testing::Test {
 protected:
  void SetUp() override { LoadCraftedPictures(); }
  static void LayUntouchedRow() {
    console::SetColour(Untouched);
    console::Locate(TextRow, 1);
    console::PrintText(std::string(console::TextColumns - 1, '#'));
  }
  HeadlessConsole console;
};

// Left-aligned text starts at the cursor column and right-aligned text ends just before it: from
// column 30, " 6" fills columns 28 and 29. A hyphen moves the cursor and leaves its colour set, so
// "A-B" from column 10 has its hyphen in 11 and ends with the cursor in 12.
TEST_F(BitmapText, DrawsEachCharacterInItsCell) {
  const struct {
    const char* name;
    int mode;
    int cursorColumn;
    std::string_view text;
    int firstColumn;
    std::string_view shown;  // from firstColumn: the character read back, '#' an untouched cell
    int colourAfter;
    int cursorColumnAfter;
  } cases[] = {
      {"empty text", LeftAligned, 10, "", 9, "###", ColourBefore, 10},
      {"lower case is raised", LeftAligned, 10, "Ab", 9, "#AB#", ColourBefore, 10},
      {"upper case", LeftAligned, 10, "AB", 9, "#AB#", ColourBefore, 10},
      {"a hyphen is plain text in light red", LeftAligned, 10, "A-B", 9, "#A-B#", 12, 12},
      {"the cursor stays behind the last hyphen", LeftAligned, 10, "A-B-C", 9, "#A-B-C#", 12, 14},
      {"right-aligned number", RightAligned, 30, " 6", 27, "# 6#", ColourBefore, 30},
      {"right-aligned negative number", RightAligned, 30, "-6", 27, "#-6#", 12, 29},
      {"character 255 keeps its cell", LeftAligned, 10, "A\xFF" "B", 9, "#A#B#", ColourBefore, 10},
      {"characters outside the font", LeftAligned, 10, "'%/\x82\x8E", 9, "#     #", ColourBefore, 10},
      {"the edges of the letters", LeftAligned, 10, "@AZ[`az{", 9, "# AZ  AZ #", ColourBefore, 10},
      {"digits and punctuation", LeftAligned, 10, "/09:;.,!?", 9, "# 09: .,!?#", ColourBefore, 10},
      {"the last column", RightAligned, 80, "Z9", 77, "#Z9", ColourBefore, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayUntouchedRow();
    console::SetColour(ColourBefore);
    console::Locate(TextRow, c.cursorColumn);
    PrintBig(c.mode, c.text);
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      const int column = c.firstColumn + static_cast<int>(i);
      SCOPED_TRACE(testing::Message() << "column " << column);
      // An untouched cell must still read as a "#" of the plain font; the others are compared with
      // the bitmap glyphs.
      if (c.shown[i] == '#') {
        EXPECT_EQ(CellCharacter(TextRow, column), '#');
      } else {
        EXPECT_EQ(BigCellCharacter(TextRow, column), c.shown[i]);
      }
      if (c.shown[i] == '-') {
        EXPECT_EQ(CellColour(TextRow, column), 12);
      }
    }
    EXPECT_EQ(console::CurrentColour(), c.colourAfter);
    EXPECT_EQ(console::CursorRow(), TextRow);
    EXPECT_EQ(console::CursorColumn(), c.cursorColumnAfter);
  }
}

TEST_F(BitmapText, ABlankErasesOnePixelRowLowerThanItsCell) {
  console::FillBox(0, 0, 639, 479, 6);
  console::Locate(TextRow, 10);
  PrintBig(LeftAligned, " ");
  // Gives left 72 and top 64. The cell covers pixel rows 64 to 79, but the blank clears 65 to 80,
  // so rows 64 and 81 keep colour 6.
  const int left = 8 * 10 - 8, top = 16 * TextRow - 16;
  EXPECT_TRUE(AreaHasColour(left, top, 8, 1, 6));
  EXPECT_TRUE(AreaHasColour(left, top + 1, 8, 16, 0));
  EXPECT_TRUE(AreaHasColour(left, top + 17, 8, 1, 6));
}

TEST_F(BitmapText, AnyModeButOneOrMinusOneStopsTheRun) {
  for (const int mode : {0, 2, -2}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    // The illegal call ends the run, so it happens inside a run of its own whose exit status and
    // error output can be examined.
    const RunOutcome outcome = RunAndCatchStop([mode] { PrintBig(mode, "A"); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("Illegal function call"), std::string::npos) << outcome.errors;
  }
}

}  // namespace
