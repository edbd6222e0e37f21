/*
 * Draws text into the pixel screen and moves a cursor counted from 1. Filling the last column only
 * notes a wrap; the next character carries it out, while a line end or a new cursor position
 * cancels it. Text can therefore fill the bottom row without scrolling at once. The printing
 * functions all end in PutCharacter, apart from line ends, which call AdvanceRow directly.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "console/console_state.h"
#include "console/font8x16.h"

namespace console {
namespace {

using detail::screen;

void AdvanceRow() {
  if (screen.row < TextRows) {
    ++screen.row;
  } else {
    detail::ScrollUp();
  }
  screen.column = 1;
}

void ResolvePendingWrap() {
  if (screen.wrapPending) {
    screen.wrapPending = false;
    AdvanceRow();
  }
}

// Row 2, column 3 starts at pixel 16, 16. Clear bits are painted with colour 0, so a character
// fully replaces what was in its cell.
void DrawCharacter(unsigned char code) {
  const int left = 8 * screen.column - 8;
  const int top = 16 * screen.row - 16;
  for (int r = 0; r < 16; ++r) {
    const std::uint8_t bits = Font8x16[code][r];
    for (int c = 0; c < 8; ++c) {
      screen.pixels[top + r][left + c] =
          static_cast<std::uint8_t>((bits & (0x80 >> c)) ? screen.colour : 0);
    }
  }
  detail::MarkChanged();
}

void PutCharacter(unsigned char code) {
  ResolvePendingWrap();
  DrawCharacter(code);
  if (screen.column < TextColumns) {
    ++screen.column;
  } else {
    screen.wrapPending = true;
  }
}

}  // namespace

void SetColour(int colour) { screen.colour = colour & 15; }
int CurrentColour() { return screen.colour; }

void Locate(int row, int column) {
  LocateRow(row);
  LocateColumn(column);
}

void LocateRow(int row) {
  if (row < 1 || row > TextRows) IllegalFunctionCall();
  // A pending wrap already counts as column 1, as CursorColumn reports, so a change of row alone
  // keeps that column.
  if (screen.wrapPending) {
    screen.wrapPending = false;
    screen.column = 1;
  }
  screen.row = row;
}

void LocateColumn(int column) {
  if (column < 1 || column > TextColumns) IllegalFunctionCall();
  screen.wrapPending = false;
  screen.column = column;
}

int CursorRow() { return screen.wrapPending ? std::min(screen.row + 1, TextRows) : screen.row; }
int CursorColumn() { return screen.wrapPending ? 1 : screen.column; }

void PrintText(std::string_view text) {
  if (text.empty()) return;
  ResolvePendingWrap();
  const int lastColumn = screen.column + static_cast<int>(text.size()) - 1;
  // Text that would cross the right edge moves to a new row as a whole: with 80 columns, five
  // characters at column 76 still fit, at 77 they move. From column 1 moving would not help, so
  // longer text breaks at the edge.
  if (screen.column != 1 && lastColumn > TextColumns) AdvanceRow();
  for (const char c : text) PutCharacter(static_cast<unsigned char>(c));
}

void PrintLine(std::string_view text) {
  PrintText(text);
  // Without this, text that exactly fills a row would be followed by an empty one.
  screen.wrapPending = false;
  AdvanceRow();
}

std::string NumberText(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value);
}

void PrintFormatted(std::string_view format, double x) {
  // A format is a literal prefix, a field of '#' digit places with an optional '.' and
  // decimal places, and a literal suffix ("###%", "##.## sec.").
  const std::size_t first = format.find('#');
  if (first == std::string_view::npos) IllegalFunctionCall();
  std::size_t end = first;
  int integerPlaces = 0, decimalPlaces = 0;
  bool point = false;
  while (end < format.size() && (format[end] == '#' || (format[end] == '.' && !point))) {
    if (format[end] == '.') {
      point = true;
    } else if (point) {
      ++decimalPlaces;
    } else {
      ++integerPlaces;
    }
    ++end;
  }
  const double scale = std::pow(10.0, decimalPlaces);
  // Half-way cases round away from zero, as the formatter of the era did.
  double rounded = std::round(x * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", decimalPlaces, rounded);
  std::string number = digits;
  // For "##.##" the width is 5: 3.14159 becomes " 3.14", while 123.456 needs six characters and is
  // printed in full as "%123.46".
  const std::size_t width = static_cast<std::size_t>(integerPlaces + (point ? 1 + decimalPlaces : 0));
  if (number.size() > width) {
    number = "%" + number;
  } else {
    number.insert(0, width - number.size(), ' ');
  }
  PrintLine(std::string(format.substr(0, first)) + number + std::string(format.substr(end)));
}

}  // namespace console
