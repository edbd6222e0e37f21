// Turning the framebuffer's colour numbers into the pixels a window shows.
#pragma once

#include <cstdint>

namespace console {

// 640 x 480 colour numbers to 0xAARRGGBB in the standard 16-colour palette.
void ConvertFrameToArgb(const std::uint8_t* pixels, std::uint32_t* argb);
// The same as bytes red, green, blue, alpha per pixel (a browser's image data).
void ConvertFrameToRgba(const std::uint8_t* pixels, std::uint8_t* rgba);

}  // namespace console
