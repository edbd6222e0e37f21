/*
 * Fills a centred box pixel by pixel, then sets only the lit pixels of each glyph over its black
 * inside.
 */
#include "console/notice_box.h"

#include <algorithm>

#include "console/font8x16.h"

namespace console {

void DrawNoticeBox(std::uint8_t* screen, std::string_view text) {
  constexpr int ScreenWidth = 640, ScreenHeight = 480;
  constexpr int Glyph = 8, Rows = 16, Margin = 16;
  constexpr std::uint8_t Black = 0, White = 15, Yellow = 14;
  // At 76 characters the box is 76 * 8 + 32 = 640 wide and left is 0; 77 would make left -4 and
  // spill into neighbouring rows.
  text = text.substr(0, std::min(text.size(), MostNoticeCharacters));
  const int width = static_cast<int>(text.size()) * Glyph + 2 * Margin, height = Rows + 2 * Margin;
  const int left = (ScreenWidth - width) / 2, top = (ScreenHeight - height) / 2;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const bool edge = y < top + 2 || y >= top + height - 2 || x < left + 2 || x >= left + width - 2;
      screen[y * ScreenWidth + x] = edge ? White : Black;
    }
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the cast, codes above 127 would index below the table where char is signed.
    const auto& glyph = Font8x16[static_cast<unsigned char>(text[i])];
    for (int row = 0; row < Rows; ++row) {
      for (int bit = 0; bit < Glyph; ++bit) {
        if ((glyph[row] & (0x80 >> bit)) == 0) continue;
        screen[(top + Margin + row) * ScreenWidth + left + Margin + static_cast<int>(i) * Glyph + bit] = Yellow;
      }
    }
  }
}

}  // namespace console
