/*
 * Draws the art set into one RGB buffer in memory and writes that as a PNG. Sheet fixes the canvas
 * size first, then places the shelves and sample lines from top to bottom, where each drawing step
 * returns the y from which the next one starts. The size functions repeat this layout with the
 * same constants and cell formulas, so a change to the order, spacing or number of sections has to
 * be made in both places. Drawing goes through Plot, which clips to the canvas.
 */
#include "tools/art/contact_sheet.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/files/png_file.h"
#include "present/picture_names.h"
#include "tools/art/art_sources.h"
#include "tools/art/png_images.h"

namespace fs = std::filesystem;

namespace {

constexpr int SheetScale = 2;
constexpr int SheetMargin = 16;
constexpr int CellGap = 14;
constexpr int LabelGap = 4;
constexpr int SectionGap = 28;
constexpr int PicturesPerRow = 8;
constexpr int ActualSize = 1;
constexpr Rgb Background{0x30, 0x30, 0x30};
constexpr Rgb FrameColour{0x58, 0x58, 0x58};
constexpr Rgb LabelColour{0xC8, 0xC8, 0xC8};
constexpr Rgb MissingColour{0x78, 0x78, 0x78};

// A 3 x 5 digit font for the labels: one row per entry, bit 2 the leftmost pixel.
constexpr int DigitWidth = 3;
constexpr int DigitHeight = 5;
constexpr std::uint8_t DigitRows[10][DigitHeight] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int LabelHeight = DigitHeight * SheetScale;

struct Canvas {
  int width;
  int height;
  std::vector<std::uint8_t> rgb;
};

Canvas BlankCanvas(int width, int height) {
  Canvas canvas{width, height, {}};
  for (int i = 0; i < width * height; ++i) canvas.rgb.insert(canvas.rgb.end(), {Background.red, Background.green, Background.blue});
  return canvas;
}

void Plot(Canvas& canvas, int x, int y, Rgb colour) {
  // Points outside the canvas are dropped, so a frame or a long sample line cannot write beyond
  // the buffer.
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  std::uint8_t* pixel = &canvas.rgb[(static_cast<std::size_t>(y) * canvas.width + x) * RgbChannels];
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
}

void FillBlock(Canvas& canvas, int x, int y, int width, int height, Rgb colour) {
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) Plot(canvas, x + dx, y + dy, colour);
  }
}

// A one-pixel frame just outside the area, so that black edges of the art can be seen.
void DrawFrame(Canvas& canvas, int x, int y, int width, int height, Rgb colour) {
  // The top and bottom strips are two pixels wider than the area and so take in the corners; the
  // side strips need just its height.
  FillBlock(canvas, x - 1, y - 1, width + 2, 1, colour);
  FillBlock(canvas, x - 1, y + height, width + 2, 1, colour);
  FillBlock(canvas, x - 1, y, 1, height, colour);
  FillBlock(canvas, x + width, y, 1, height, colour);
}

void DrawImage(Canvas& canvas, const Image& image, int x, int y, int scale) {
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      // The colour number indexes the palette directly; ReadArtSource yields 0 to 15.
      const auto& p = console::Palette[image.colours[static_cast<std::size_t>(row) * image.width + column]];
      FillBlock(canvas, x + column * scale, y + row * scale, scale, scale, {p.red, p.green, p.blue});
    }
  }
}

// The number must not be negative, since a minus sign would index outside DigitRows. x is the left
// edge of the first digit and moves on by (3 + 1) * 2 = 8 pixels per digit.
void DrawNumber(Canvas& canvas, int number, int x, int y, Rgb colour) {
  for (char digit : std::to_string(number)) {
    for (int row = 0; row < DigitHeight; ++row) {
      for (int column = 0; column < DigitWidth; ++column) {
        // 4 >> column is 4, 2, 1 for columns 0, 1, 2, which tests the bits from the left pixel to
        // the right.
        if (DigitRows[digit - '0'][row] & (4 >> column)) {
          FillBlock(canvas, x + column * SheetScale, y + row * SheetScale, SheetScale, SheetScale, colour);
        }
      }
    }
    x += (DigitWidth + 1) * SheetScale;
  }
}

// A cell includes the gap to its neighbour, so cell sizes can be multiplied straight into
// positions.
int CellWidth(const ArtKind& kind) { return kind.width * SheetScale + CellGap; }
int CellHeight(const ArtKind& kind) { return kind.height * SheetScale + LabelGap + LabelHeight + CellGap; }
// Rounds up so that a part-filled last row counts: 17 pieces at 8 per row give (17 + 7) / 8 = 3.
int RowsOf(const ArtKind& kind, int perRow) { return (kind.highest + perRow - 1) / perRow; }

// The kind's art in a grid, each with its number below; a missing one as an empty frame.
// Returns the y below the grid.
int DrawShelf(Canvas& canvas, const ArtShelf& shelf, int perRow, int top) {
  const ArtKind& kind = *shelf.kind;
  const int artWidth = kind.width * SheetScale, artHeight = kind.height * SheetScale;
  for (int number = 1; number <= kind.highest; ++number) {
    // Numbers start at 1 and cells at 0, hence the subtraction: number 10 at 8 per row lands in
    // column 9 % 8 = 1 of row 9 / 8 = 1.
    const int x = SheetMargin + (number - 1) % perRow * CellWidth(kind);
    const int y = top + (number - 1) / perRow * CellHeight(kind);
    const auto found = shelf.images.find(number);
    const bool present = found != shelf.images.end();
    DrawFrame(canvas, x, y, artWidth, artHeight, present ? FrameColour : MissingColour);
    if (present) DrawImage(canvas, found->second, x, y, SheetScale);
    DrawNumber(canvas, number, x, y + artHeight + LabelGap, present ? LabelColour : MissingColour);
  }
  return top + RowsOf(kind, perRow) * CellHeight(kind);
}

// A line of text in the glyphs on black, as the game shows it. Returns the y below it.
int DrawSampleText(Canvas& canvas, const ArtShelf& glyphs, std::string_view text, int scale, int top) {
  const int cellWidth = Glyphs.width * scale, cellHeight = Glyphs.height * scale;
  // The black strip is laid first over the full length, so a character without a drawn glyph stays
  // as a black cell and the rest keep their places.
  FillBlock(canvas, SheetMargin, top, static_cast<int>(text.size()) * cellWidth, cellHeight, {0, 0, 0});
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps character codes above 127 from turning negative where char is signed.
    const auto found = glyphs.images.find(GlyphOf(static_cast<unsigned char>(text[i])));
    if (found != glyphs.images.end()) {
      DrawImage(canvas, found->second, SheetMargin + static_cast<int>(i) * cellWidth, top, scale);
    }
  }
  return top + cellHeight + CellGap;
}

constexpr std::string_view SampleTexts[] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 .,!?:",
    "ROWDELL MCGORRIN MEETS BLANKO! WHO WINS? LIVES: 3, ROOM 12.",
};

int SheetWidth() {
  const int picturesWidth = PicturesPerRow * CellWidth(Pictures);
  const int glyphsWidth = Glyphs.highest * CellWidth(Glyphs);
  // The last cell's gap is taken off again, which leaves equal margins left and right. The row of
  // figures is not part of the maximum, so it has to fit within the wider of the other two.
  return SheetMargin * 2 + std::max(picturesWidth, glyphsWidth) - CellGap;
}

int SheetHeight() {
  const int samples = static_cast<int>(std::size(SampleTexts));
  // Adds up the steps of Sheet in their order. Each sample text is drawn at both scales with a
  // CellGap below each, hence the sum of the scales and the two gaps per text.
  return SheetMargin + RowsOf(Pictures, PicturesPerRow) * CellHeight(Pictures) + SectionGap +
         CellHeight(Figures) + SectionGap + CellHeight(Glyphs) + SectionGap +
         samples * (Glyphs.height * (ActualSize + SheetScale) + 2 * CellGap) + SheetMargin;
}

}  // namespace

int Sheet(const fs::path& artFolder, const fs::path& pngPath) {
  Faults faults;
  const ArtSet art = ReadArt(artFolder, faults);
  // Faults end the run before anything is drawn. A number without a source is no fault and shows
  // as an empty frame.
  if (ReportFaults(faults)) return ExitFault;
  Canvas canvas = BlankCanvas(SheetWidth(), SheetHeight());
  int y = SheetMargin;
  y = DrawShelf(canvas, ShelfOf(art, Pictures), PicturesPerRow, y) + SectionGap;
  // Passing the highest number as the row length puts the shelf in a single row, which is what
  // SheetHeight reckons with.
  y = DrawShelf(canvas, ShelfOf(art, Figures), Figures.highest, y) + SectionGap;
  y = DrawShelf(canvas, ShelfOf(art, Glyphs), Glyphs.highest, y) + SectionGap;
  for (std::string_view text : SampleTexts) y = DrawSampleText(canvas, ShelfOf(art, Glyphs), text, ActualSize, y);
  for (std::string_view text : SampleTexts) y = DrawSampleText(canvas, ShelfOf(art, Glyphs), text, SheetScale, y);
  return WriteRgbPng(pngPath, canvas.width, canvas.height, canvas.rgb) ? 0 : ExitFault;
}
