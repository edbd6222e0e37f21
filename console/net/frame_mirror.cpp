#include "console/net/frame_mirror.h"

#include <zstd.h>

namespace console::net {
namespace {

constexpr int Tile = 16;
constexpr int TilesAcross = MirrorWidth / Tile;
constexpr int TilesDown = MirrorHeight / Tile;
// Fast and still small: a game screen is mostly runs of one colour.
constexpr int CompressionLevel = 3;

std::size_t RowBytes(int width) { return static_cast<std::size_t>(width + 1) / 2; }

std::size_t PackedBytes(const std::vector<Region>& regions) {
  std::size_t bytes = 0;
  for (const Region& r : regions) bytes += RowBytes(r.width) * r.height;
  return bytes;
}

bool TileChanged(const Screen& before, const Screen& after, int tileX, int tileY) {
  for (int y = tileY * Tile; y < (tileY + 1) * Tile; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * MirrorWidth + static_cast<std::size_t>(tileX) * Tile;
    for (int x = 0; x < Tile; ++x) {
      if (before[row + x] != after[row + x]) return true;
    }
  }
  return false;
}

Frame Packed(const Screen& screen, std::vector<Region> regions, bool whole, double hostClock) {
  std::vector<std::uint8_t> nibbles;
  nibbles.reserve(PackedBytes(regions));
  for (const Region& r : regions) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::uint8_t* row = &screen[static_cast<std::size_t>(y) * MirrorWidth];
      for (int x = r.x; x < r.x + r.width; x += 2) {
        const int right = x + 1 < r.x + r.width ? row[x + 1] & 15 : 0;
        nibbles.push_back(static_cast<std::uint8_t>((row[x] & 15) << 4 | right));
      }
    }
  }
  Frame frame;
  frame.hostClock = hostClock;
  frame.whole = whole;
  frame.regions = std::move(regions);
  if (frame.regions.empty()) return frame;
  frame.packed.resize(ZSTD_compressBound(nibbles.size()));
  const std::size_t size = ZSTD_compress(frame.packed.data(), frame.packed.size(), nibbles.data(), nibbles.size(),
                                         CompressionLevel);
  frame.packed.resize(ZSTD_isError(size) ? 0 : size);
  return frame;
}

}  // namespace

Frame FrameBetween(const Screen& before, const Screen& after, double hostClock) {
  std::vector<Region> regions;
  for (int tileY = 0; tileY < TilesDown; ++tileY) {
    for (int tileX = 0; tileX < TilesAcross;) {
      if (!TileChanged(before, after, tileX, tileY)) {
        ++tileX;
        continue;
      }
      const int first = tileX;
      while (tileX < TilesAcross && TileChanged(before, after, tileX, tileY)) ++tileX;
      regions.push_back({static_cast<std::uint16_t>(first * Tile), static_cast<std::uint16_t>(tileY * Tile),
                         static_cast<std::uint16_t>((tileX - first) * Tile), static_cast<std::uint16_t>(Tile)});
    }
  }
  return Packed(after, std::move(regions), false, hostClock);
}

Frame WholeFrame(const Screen& screen, double hostClock) {
  return Packed(screen, {{0, 0, MirrorWidth, MirrorHeight}}, true, hostClock);
}

bool ApplyFrame(const Frame& frame, Screen& screen) {
  if (screen.size() != static_cast<std::size_t>(MirrorWidth) * MirrorHeight) return false;
  const std::size_t expected = PackedBytes(frame.regions);
  if (expected == 0) return frame.packed.empty();
  // The packed size is read from the compressed frame before anything is unpacked, so a
  // frame that claims more than its regions hold is refused without the memory it asks for.
  const unsigned long long content = ZSTD_getFrameContentSize(frame.packed.data(), frame.packed.size());
  if (content != expected) return false;
  std::vector<std::uint8_t> nibbles(expected);
  const std::size_t size = ZSTD_decompress(nibbles.data(), nibbles.size(), frame.packed.data(), frame.packed.size());
  if (ZSTD_isError(size) || size != expected) return false;
  std::size_t next = 0;
  for (const Region& r : frame.regions) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      std::uint8_t* row = &screen[static_cast<std::size_t>(y) * MirrorWidth];
      for (int x = r.x; x < r.x + r.width; x += 2) {
        const std::uint8_t pair = nibbles[next++];
        row[x] = pair >> 4;
        if (x + 1 < r.x + r.width) row[x + 1] = pair & 15;
      }
    }
  }
  return true;
}

}  // namespace console::net
