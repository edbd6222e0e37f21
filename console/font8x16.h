// The console's own 8 x 16 code page 437 font. Its glyphs are drawn in art/font/; the build
// makes the table from them (cmake/font_table.cmake).
#pragma once

#include <cstdint>

namespace console {

// Glyph of each code page 437 code: 16 rows top to bottom, one byte per row, bit 7 the leftmost
// pixel. Codes 0 and 32 are blank; a code without a drawing shows a small hollow box.
extern const std::uint8_t Font8x16[256][16];

}  // namespace console
