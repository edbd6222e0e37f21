#include "present/bitmap_text.h"

#include "console/console.h"
#include "present/picture_store.h"

namespace {

constexpr int HyphenColour = console::LightRed;
constexpr unsigned char Hyphen = '-';
constexpr unsigned char Invisible = 255;  // takes its cell but draws nothing

// Only a..z are raised; accented letters keep their code and so draw the blank.
unsigned char UpperCased(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// The font has no hyphen: it goes through the console in light red, which stays set and
// leaves the cursor behind it.
void PrintHyphen(int row, int column) {
  console::SetColour(HyphenColour);
  console::Locate(row, column);
  console::PrintText("-");
}

// A glyph stands one pixel below the top of its cell, so its last pixel row lies in the
// top row of the cell below.
void DrawGlyph(int glyph, int row, int column) { PutGlyph(glyph, 8 * column - 8, 16 * row - 15); }

}  // namespace

void PrintBig(int mode, std::string_view text) {
  if (mode != LeftAligned && mode != RightAligned) console::IllegalFunctionCall();
  const int row = console::CursorRow();
  int column = console::CursorColumn();
  if (mode == RightAligned) column -= static_cast<int>(text.size());
  for (const char character : text) {
    const unsigned char c = UpperCased(static_cast<unsigned char>(character));
    if (c == Hyphen) {
      PrintHyphen(row, column);
    } else if (c != Invisible) {
      DrawGlyph(GlyphOf(c), row, column);
    }
    ++column;
  }
}
