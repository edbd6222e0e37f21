// The names of the colour numbers 0..15 of the standard PC palette, as the framebuffer holds
// them and the PNG and window show them.
#pragma once

#include <cstdint>

namespace console {

constexpr int Black = 0;
constexpr int Blue = 1;
constexpr int Green = 2;
constexpr int Cyan = 3;
constexpr int Red = 4;
constexpr int Magenta = 5;
constexpr int Brown = 6;
constexpr int LightGrey = 7;
constexpr int DarkGrey = 8;
constexpr int LightBlue = 9;
constexpr int LightGreen = 10;
constexpr int LightCyan = 11;
constexpr int LightRed = 12;
constexpr int LightMagenta = 13;
constexpr int Yellow = 14;
constexpr int White = 15;

struct PaletteColour {
  std::uint8_t red, green, blue;
};
// The red, green and blue of each colour number.
extern const PaletteColour Palette[16];

}  // namespace console
