// The key overview, reached with one key on the story screen.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/colours.h"
#include "console/cp437.h"
#include "intro_run.h"
#include "support/headless.h"

using console::White;

namespace {

// One screen row of the table. The first text starts in column 1 and the second in its own column,
// counted from 1.
struct KeyRow {
  int row;
  const char* player1;
  int player2Column;  // 0: nothing for player 2
  const char* player2;
};

constexpr KeyRow KeyRows[] = {
    {1, "OVERZICHT VAN DE TOETSEN :", 0, ""},
    {2, "Speler 1:", 30, "Speler 2:"},
    {3, "  ┌─────┐", 36, "┌───┐"},
    {4, "  │  ~  │ LEG NEER", 36, "│INS│    LEG NEER"},
    {5, "  │  `  │", 36, "└───┘"},
    {6, "  └─────┘", 0, ""},
    {7, "  ┌─────┐", 36, "┌───┐"},
    {8, "  │ TAB │ GEBRUIK", 36, "│DEL│    GEBRUIK"},
    {9, "  └─────┘", 36, "└───┘"},
    {10, "   ┌─┐┌─┐ OMHOOG", 30, "     ┌─┐┌────┐ OMHOOG"},
    {11, "   │W││E│ VERDIEPING OMHOOG", 30, "     │↑││PgUp│ VERDIEPING OMHOOG"},
    {12, "   └─┘└─┘ ", 30, "     └─┘└────┘"},
    {13, "┌─┐┌─┐┌─┐ LINKS", 30, "┌─┐┌─────┐┌─┐  LINKS"},
    {14, "│A││S││D│ PAK/ENTER", 30, "│←││ENTER││→│  PAK/ENTER"},
    {15, "└─┘└─┘└─┘ RECHTS", 30, "└─┘└─────┘└─┘  RECHTS"},
    {16, "   ┌─┐┌─┐", 30, "     ┌─┐┌────┐"},
    {17, "   │X││C│ OMLAAG", 30, "     │↓││PgDn│ OMLAAG"},
    {18, "   └─┘└─┘ VERDIEPING OMLAAG", 30, "     └─┘└────┘ VERDIEPING OMLAAG"},
};

// The row as it should read across all 80 columns.
std::string ExpectedRow(const KeyRow& k) {
  // Conversion comes first because it leaves one byte for each screen cell. In UTF-8 a box
  // character takes three bytes, and the resizes below would then miscount columns.
  std::string row = console::Cp437(k.player1);
  if (k.player2Column > 0) {
    // Fills up to the cell before the second text: for column 30 the row becomes 29 characters
    // long, so the append starts at index 29. A longer first text would be cut here.
    row.resize(k.player2Column - 1, ' ');
    row += console::Cp437(k.player2);
  }
  row.resize(console::TextColumns, ' ');
  return row;
}

class KeyOverview : public testing::Test {
 protected:
  // The "a" ends the title wait and the "b" the story wait, so the script runs out with the key
  // overview on the console.
  void SetUp() override { RunIntroScreens("a b"); }
};

}  // namespace

TEST_F(KeyOverview, EveryRowReadsAsTheTableGives) {
  for (const KeyRow& k : KeyRows) {
    SCOPED_TRACE("row " + std::to_string(k.row));
    const std::string expected = ExpectedRow(k);
    EXPECT_EQ(CellText(k.row, 1, console::TextColumns), expected);
    for (int column = 1; column <= console::TextColumns; ++column) {
      // A space shows no text colour, so only cells with a glyph are checked.
      if (expected[column - 1] != ' ') {
        EXPECT_EQ(CellColour(k.row, column), White) << "column " << column;
      }
    }
  }
}

// The columns follow from the table. In row 11 the second text starts at column 30 and its up
// arrow is the seventh character, which gives column 36. Codes 24 to 27 are the code page 437
// arrows up, down, right and left.
TEST_F(KeyOverview, ArrowsAreGlyphsInTheirCells) {
  EXPECT_EQ(CellCharacter(11, 36), 24);
  EXPECT_EQ(CellCharacter(17, 36), 25);
  EXPECT_EQ(CellCharacter(14, 31), 27);
  EXPECT_EQ(CellCharacter(14, 41), 26);
}

TEST_F(KeyOverview, NothingBelowTheTable) {
  for (int row = 19; row <= console::TextRows; ++row) {
    EXPECT_EQ(CellText(row, 1, console::TextColumns), std::string(console::TextColumns, ' ')) << "row " << row;
  }
}
