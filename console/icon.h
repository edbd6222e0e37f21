// The program's icon: a small picture enlarged by a whole number, each pixel a square
// block (so it stays crisp), the colour-0 background around the figure see-through.
// The same rule makes the installed icon files and the window's icon.
#pragma once

#include <cstdint>
#include <vector>

namespace console {

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, 4 bytes a pixel, alpha 0 or 255
};

// `colours` are width x height colour numbers, row by row. Colour 0 that the picture's edge
// reaches through colour 0 (left, right, up or down) becomes transparent; colour 0 enclosed
// by the figure, such as eyes, stays black.
Icon MakeIcon(int width, int height, const std::vector<std::uint8_t>& colours, int scale);

// Shows the icon on the program's window; a backend without a window ignores it.
void SetWindowIcon(const Icon& icon);

}  // namespace console
