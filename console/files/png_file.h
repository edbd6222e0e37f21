// The screen as an indexed PNG in the standard 16-colour palette.
#pragma once

#include <cstdint>
#include <string>

#include "console/colours.h"

namespace console {

// 640 x 480 indexed pixels (pixel value = colour number) as the bytes of a PNG file.
std::string ScreenPng(const std::uint8_t* pixels);
// Writes them as a PNG file; false when the file cannot be written to its end.
bool WriteScreenPng(const std::string& path, const std::uint8_t* pixels);

}  // namespace console
