// Reading the bitmap-font text back from the screen; kept apart so that console tests do
// not need the picture store.
#include "console/console.h"
#include "present/picture_store.h"
#include "support/headless.h"

namespace {

// Skips 4 leading bytes, then reads 4 bytes per pixel row, one for each colour plane, leftmost
// pixel in the top bit. A pixel set in planes 0 and 2 has colour 1 + 4 = 5. Background pixels must
// match too.
bool GlyphAt(int slot, int left, int top) {
  const auto& glyph = pictures.glyphBank.bytes[slot];
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 8; ++c) {
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        if (glyph[4 + r * 4 + plane] & (0x80 >> c)) colour |= 1 << plane;
      }
      if (console::PixelAt(left + c, top + r) != colour) return false;
    }
  }
  return true;
}

}  // namespace

void LoadGamePictures() { LoadPictures(); }

char BigCellCharacter(int row, int column) {
  // Rows and columns count from 1: row 2, column 3 starts at pixel left 16, top 17.
  const int left = 8 * column - 8, top = 16 * row - 15;
  static constexpr char Characters[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?:";
  for (int slot = 0; slot <= GlyphCount; ++slot) {
    if (pictures.glyphBank.filled[slot] && GlyphAt(slot, left, top)) return Characters[slot];
  }
  if (CellCharacter(row, column) == '-') return '-';
  // Marks a cell that matches nothing, so it can't pass for a space.
  return '\1';
}

std::string BigCellText(int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += BigCellCharacter(row, column + i);
  return text;
}

