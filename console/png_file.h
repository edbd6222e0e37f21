// The screen as an indexed PNG in the standard 16-colour palette.
#pragma once

#include <cstdint>
#include <string>

namespace console {

struct PaletteColour {
  std::uint8_t red, green, blue;
};
extern const PaletteColour Palette[16];

// Writes 640 x 480 indexed pixels (pixel value = colour number); false when the file
// cannot be written.
bool WriteScreenPng(const std::string& path, const std::uint8_t* pixels);

}  // namespace console
