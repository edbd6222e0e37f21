/*
 * Looks up each pixel's low four bits in the 16-colour palette and writes packed 32-bit words or
 * separate bytes, fully opaque in both.
 */
#include "console/frame_conversion.h"

#include <array>

#include "console/console.h"
#include "console/colours.h"

namespace console {

void ConvertFrameToArgb(const std::uint8_t* pixels, std::uint32_t* argb) {
  static const std::array<std::uint32_t, 16> lookup = [] {
    std::array<std::uint32_t, 16> table{};
    for (int i = 0; i < 16; ++i) {
      // Red 0xAA, green 0x55 and blue 0 pack to 0xFFAA5500.
      table[i] = 0xFF000000u | (std::uint32_t{Palette[i].red} << 16) | (std::uint32_t{Palette[i].green} << 8) |
                 Palette[i].blue;
    }
    return table;
  }();
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) argb[i] = lookup[pixels[i] & 15];
}

void ConvertFrameToRgba(const std::uint8_t* pixels, std::uint8_t* rgba) {
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
    const PaletteColour& colour = Palette[pixels[i] & 15];
    // Written byte by byte, so the order does not depend on the machine's endianness.
    rgba[4 * i] = colour.red;
    rgba[4 * i + 1] = colour.green;
    rgba[4 * i + 2] = colour.blue;
    rgba[4 * i + 3] = 0xFF;
  }
}

}  // namespace console
