#include "console/font8x16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using console::Font8x16;

constexpr int GlyphRows = 16;
constexpr int GlyphColumns = 8;

bool Ink(int code, int row, int column) {
  return ((Font8x16[code][row] >> (GlyphColumns - 1 - column)) & 1) != 0;
}

bool IsBlank(int code) {
  for (int row = 0; row < GlyphRows; ++row) {
    if (Font8x16[code][row] != 0) return false;
  }
  return true;
}

// The rows of one pixel column as bits, row 0 the lowest.
unsigned ColumnBits(int code, int column) {
  unsigned bits = 0;
  for (int row = 0; row < GlyphRows; ++row) {
    if (Ink(code, row, column)) bits |= 1u << row;
  }
  return bits;
}

// The program builds closed frames from these, so each must cover its part of the cell exactly.
struct Block {
  int code;
  int top, bottom, left, right;  // the inked part, inclusive
};

TEST(FontBlocks, FillExactlyTheirPartOfTheCell) {
  const Block blocks[] = {
      {219, 0, 15, 0, 7},  // █
      {223, 0, 7, 0, 7},   // ▀
      {220, 8, 15, 0, 7},  // ▄
      {221, 0, 15, 0, 3},  // ▌
      {222, 0, 15, 4, 7},  // ▐
  };
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.code);
    for (int row = 0; row < GlyphRows; ++row) {
      for (int column = 0; column < GlyphColumns; ++column) {
        const bool inside = row >= block.top && row <= block.bottom && column >= block.left &&
                            column <= block.right;
        EXPECT_EQ(Ink(block.code, row, column), inside) << "row " << row << ", column " << column;
      }
    }
  }
}

// Box lines join their neighbours only if every arm leaves the cell at the same pixels: single
// lines through columns 3..4 and rows 7..8, double lines through columns 1..2 and 5..6 and
// rows 5..6 and 9..10. An edge without an arm stays clear.
enum Arm { None, Single, Double };

constexpr std::uint8_t VerticalLineColumns[] = {0, 0b0001'1000, 0b0110'0110};
constexpr unsigned HorizontalLineRows[] = {0, 0b11u << 7, 0b11u << 5 | 0b11u << 9};

struct BoxLine {
  int code;
  Arm up, down, left, right;
};

TEST(FontBoxLines, ArmsReachTheCellEdgesWhereNeighboursJoin) {
  const BoxLine lines[] = {
      {179, Single, Single, None, None},     {180, Single, Single, Single, None},
      {181, Single, Single, Double, None},   {182, Double, Double, Single, None},
      {183, None, Double, Single, None},     {184, None, Single, Double, None},
      {185, Double, Double, Double, None},   {186, Double, Double, None, None},
      {187, None, Double, Double, None},     {188, Double, None, Double, None},
      {189, Double, None, Single, None},     {190, Single, None, Double, None},
      {191, None, Single, Single, None},     {192, Single, None, None, Single},
      {193, Single, None, Single, Single},   {194, None, Single, Single, Single},
      {195, Single, Single, None, Single},   {196, None, None, Single, Single},
      {197, Single, Single, Single, Single}, {198, Single, Single, None, Double},
      {199, Double, Double, None, Single},   {200, Double, None, None, Double},
      {201, None, Double, None, Double},     {202, Double, None, Double, Double},
      {203, None, Double, Double, Double},   {204, Double, Double, None, Double},
      {205, None, None, Double, Double},     {206, Double, Double, Double, Double},
      {207, Single, None, Double, Double},   {208, Double, None, Single, Single},
      {209, None, Single, Double, Double},   {210, None, Double, Single, Single},
      {211, Double, None, None, Single},     {212, Single, None, None, Double},
      {213, None, Single, None, Double},     {214, None, Double, None, Single},
      {215, Double, Double, Single, Single}, {216, Single, Single, Double, Double},
      {217, Single, None, Single, None},     {218, None, Single, None, Single},
  };
  for (const BoxLine& line : lines) {
    SCOPED_TRACE(line.code);
    EXPECT_EQ(Font8x16[line.code][0], VerticalLineColumns[line.up]) << "top edge";
    EXPECT_EQ(Font8x16[line.code][GlyphRows - 1], VerticalLineColumns[line.down]) << "bottom edge";
    EXPECT_EQ(ColumnBits(line.code, 0), HorizontalLineRows[line.left]) << "left edge";
    EXPECT_EQ(ColumnBits(line.code, GlyphColumns - 1), HorizontalLineRows[line.right])
        << "right edge";
  }
}

TEST(FontCoverage, OnlyCodeZeroAndTheSpaceAreBlank) {
  EXPECT_TRUE(IsBlank(0));
  EXPECT_TRUE(IsBlank(' '));
  for (int code = 1; code < 256; ++code) {
    if (code != ' ') {
      EXPECT_FALSE(IsBlank(code)) << "code " << code;
    }
  }
}

// Letters, digits and the graphic characters the program prints must each have a glyph of their
// own; two equal glyphs mean a misdrawn character or a code left on the missing-glyph mark.
TEST(FontCoverage, LettersDigitsAndPrintedSymbolsAreDistinct) {
  std::vector<int> codes;
  for (int code = 'A'; code <= 'Z'; ++code) codes.push_back(code);
  for (int code = 'a'; code <= 'z'; ++code) codes.push_back(code);
  for (int code = '0'; code <= '9'; ++code) codes.push_back(code);
  const int printedSymbols[] = {18,  24,  25,  26,  27,  159, 179, 180, 191, 192, 193,
                                194, 195, 196, 197, 217, 218, 219, 220, 221, 222, 223};
  codes.insert(codes.end(), std::begin(printedSymbols), std::end(printedSymbols));
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      EXPECT_NE(std::memcmp(Font8x16[codes[i]], Font8x16[codes[j]], GlyphRows), 0)
          << "codes " << codes[i] << " and " << codes[j] << " look the same";
    }
  }
}

}  // namespace
