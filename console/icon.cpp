/*
 * Enlarges a small picture into RGBA pixels and leaves the background around the figure
 * transparent. A flood fill from the edge marks the background at the original size; the enlarging
 * loop then looks up each output pixel's source and skips the marked ones.
 */
#include "console/icon.h"

#include <cstddef>
#include <utility>

#include "console/backend.h"
#include "console/colours.h"

namespace console {
namespace {

constexpr int ChannelsPerPixel = 4;
constexpr std::uint8_t Opaque = 255;

// The colour-0 pixels reachable from the edge through colour 0 alone.
std::vector<bool> OpenBackground(int width, int height, const std::vector<std::uint8_t>& colours) {
  std::vector<bool> open(colours.size(), false);
  std::vector<std::pair<int, int>> toVisit;
  const auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t at = static_cast<std::size_t>(y) * width + x;
    if (open[at] || colours[at] != 0) return;
    // Marked before it is put on the list, so no pixel is listed twice and the fill ends.
    open[at] = true;
    toVisit.emplace_back(x, y);
  };
  for (int x = 0; x < width; ++x) visit(x, 0), visit(x, height - 1);
  for (int y = 0; y < height; ++y) visit(0, y), visit(width - 1, y);
  while (!toVisit.empty()) {
    const auto [x, y] = toVisit.back();
    toVisit.pop_back();
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
  return open;
}

}  // namespace

Icon MakeIcon(int width, int height, const std::vector<std::uint8_t>& colours, int scale) {
  Icon icon{width * scale, height * scale, {}};
  // Everything starts as zero, alpha included, so the pixels skipped below are already
  // transparent.
  icon.rgba.assign(static_cast<std::size_t>(icon.width) * icon.height * ChannelsPerPixel, 0);
  const std::vector<bool> open = OpenBackground(width, height, colours);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      // Whole-number division makes the blocks: with scale 3 and width 16, output x 7, y 4 comes
      // from column 2 of row 1, index 18.
      const std::size_t from = static_cast<std::size_t>(y / scale) * width + x / scale;
      if (open[from]) continue;
      const PaletteColour& colour = Palette[colours[from] & 15];
      std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y) * icon.width + x) * ChannelsPerPixel];
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
      pixel[3] = Opaque;
    }
  }
  return icon;
}

void SetWindowIcon(const Icon& icon) { CurrentBackend().ShowIcon(icon); }

}  // namespace console
