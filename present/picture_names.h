// What the pictures, figures and glyphs of the picture files show, by slot number.
#pragma once

// ---- PictureBank -------------------------------------------------------------------------

// The portraits: each player on the ground floor, and in diving gear on the other floors.
constexpr int RowdellPortrait = 1;
constexpr int BlankoPortrait = 2;
constexpr int BlankoUnderwaterPortrait = 20;
constexpr int BlankoCellarPortrait = 21;
constexpr int BlankoHiTechPortrait = 22;
constexpr int RowdellUnderwaterPortrait = 23;
constexpr int RowdellCellarPortrait = 24;
constexpr int RowdellHiTechPortrait = 25;

constexpr int EmptyFixturePicture = 4;  // a FixtureSlot with nothing in it
// The picture catalogue: picture n + 5 shows ItemId n.
constexpr int ItemPicture(int itemId) { return itemId + 5; }
constexpr int NothingPicture = ItemPicture(0);

// ---- FigureBank --------------------------------------------------------------------------

constexpr int RowdellFigure = 1;  // player 1
constexpr int BlankoFigure = 2;   // player 2, the snorvel

// ---- GlyphBank ---------------------------------------------------------------------------

constexpr int BlankGlyph = 0;
constexpr int FirstLetterGlyph = 1;   // "A" .. "Z"
constexpr int FirstDigitGlyph = 27;   // "0" .. "9"
constexpr int FirstMarkGlyph = 37;    // the marks below, in their order
constexpr char GlyphMarks[] = ".,!?:";

// The glyph an upper-case letter, digit or mark is drawn with; the blank for any other byte.
constexpr int GlyphOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return FirstLetterGlyph + (c - 'A');
  if (c >= '0' && c <= '9') return FirstDigitGlyph + (c - '0');
  for (int mark = 0; GlyphMarks[mark] != '\0'; ++mark) {
    if (c == static_cast<unsigned char>(GlyphMarks[mark])) return FirstMarkGlyph + mark;
  }
  return BlankGlyph;
}
