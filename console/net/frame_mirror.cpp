#include "console/net/frame_mirror.h"

#include <zstd.h>

#include <map>
#include <utility>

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

std::vector<std::uint8_t> Nibbles(const Screen& screen, const std::vector<Region>& regions) {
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
  return nibbles;
}

void Unpack(const std::vector<Region>& regions, const std::vector<std::uint8_t>& nibbles, Screen& screen) {
  std::size_t next = 0;
  for (const Region& r : regions) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      std::uint8_t* row = &screen[static_cast<std::size_t>(y) * MirrorWidth];
      for (int x = r.x; x < r.x + r.width; x += 2) {
        const std::uint8_t pair = nibbles[next++];
        row[x] = pair >> 4;
        if (x + 1 < r.x + r.width) row[x + 1] = pair & 15;
      }
    }
  }
}

// Runs of changed tiles, row by row; a run just below one of the same place and width
// makes that one taller, so a changed box of the screen is one region.
std::vector<Region> ChangedRegions(const Screen& before, const Screen& after) {
  std::vector<Region> regions;
  std::map<std::pair<int, int>, std::size_t> above, here;  // (left tile, tiles) -> region
  for (int tileY = 0; tileY < TilesDown; ++tileY) {
    here.clear();
    for (int tileX = 0; tileX < TilesAcross;) {
      if (!TileChanged(before, after, tileX, tileY)) {
        ++tileX;
        continue;
      }
      const int first = tileX;
      while (tileX < TilesAcross && TileChanged(before, after, tileX, tileY)) ++tileX;
      const std::pair<int, int> run{first, tileX - first};
      if (const auto found = above.find(run); found != above.end()) {
        regions[found->second].height = static_cast<std::uint16_t>(regions[found->second].height + Tile);
        here[run] = found->second;
        continue;
      }
      here[run] = regions.size();
      regions.push_back({static_cast<std::uint16_t>(first * Tile), static_cast<std::uint16_t>(tileY * Tile),
                         static_cast<std::uint16_t>((tileX - first) * Tile), static_cast<std::uint16_t>(Tile)});
    }
    above.swap(here);
  }
  return regions;
}

const std::vector<Region> WholeScreen = {{0, 0, MirrorWidth, MirrorHeight}};

// The history a stream keeps: several screens' worth, and a bound on what a peer keeps.
constexpr int StreamWindowLog = 22;
// A stream's frames are small, so it can afford a thorough search of its history; its
// tables stay small (a few hundred kilobytes a peer).
constexpr int StreamLevel = 9;
constexpr int StreamTableLog = 17;

Frame Packed(const Screen& screen, std::vector<Region> regions, bool whole, double hostClock) {
  const std::vector<std::uint8_t> nibbles = Nibbles(screen, regions);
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
  return Packed(after, ChangedRegions(before, after), false, hostClock);
}

Frame WholeFrame(const Screen& screen, double hostClock) { return Packed(screen, WholeScreen, true, hostClock); }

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
  Unpack(frame.regions, nibbles, screen);
  return true;
}

struct FrameStream::Inside {
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ~Inside() { ZSTD_freeCCtx(c); }
  Frame Pack(const Screen& screen, std::vector<Region> regions, bool whole, double hostClock);
};

FrameStream::FrameStream() : inside_(std::make_unique<Inside>()) {
  ZSTD_CCtx_setParameter(inside_->c, ZSTD_c_compressionLevel, StreamLevel);
  ZSTD_CCtx_setParameter(inside_->c, ZSTD_c_hashLog, StreamTableLog);
  ZSTD_CCtx_setParameter(inside_->c, ZSTD_c_chainLog, StreamTableLog);
  ZSTD_CCtx_setParameter(inside_->c, ZSTD_c_windowLog, StreamWindowLog);
}
FrameStream::~FrameStream() = default;

Frame FrameStream::Whole(const Screen& screen, double hostClock) {
  ZSTD_CCtx_reset(inside_->c, ZSTD_reset_session_only);
  return inside_->Pack(screen, WholeScreen, true, hostClock);
}

Frame FrameStream::Between(const Screen& before, const Screen& after, double hostClock) {
  return inside_->Pack(after, ChangedRegions(before, after), false, hostClock);
}

Frame FrameStream::Inside::Pack(const Screen& screen, std::vector<Region> regions, bool whole, double hostClock) {
  Frame frame;
  frame.hostClock = hostClock;
  frame.whole = whole;
  frame.regions = std::move(regions);
  if (frame.regions.empty()) return frame;
  const std::vector<std::uint8_t> nibbles = Nibbles(screen, frame.regions);
  ZSTD_inBuffer in{nibbles.data(), nibbles.size(), 0};
  frame.packed.resize(ZSTD_compressBound(nibbles.size()) + 64);
  ZSTD_outBuffer out{frame.packed.data(), frame.packed.size(), 0};
  // Flushed, not ended: the next frame goes on with this one's history.
  for (std::size_t left = 1; left != 0;) {
    left = ZSTD_compressStream2(c, &out, &in, ZSTD_e_flush);
    if (ZSTD_isError(left)) {
      frame.packed.clear();
      return frame;
    }
  }
  frame.packed.resize(out.pos);
  return frame;
}

struct FrameUnstream::Inside {
  ZSTD_DCtx* d = ZSTD_createDCtx();
  bool started = false;
  ~Inside() { ZSTD_freeDCtx(d); }
};

FrameUnstream::FrameUnstream() : inside_(std::make_unique<Inside>()) {
  // A host that claims a longer history gets its frame refused instead of the memory.
  ZSTD_DCtx_setParameter(inside_->d, ZSTD_d_windowLogMax, StreamWindowLog);
}
FrameUnstream::~FrameUnstream() = default;

bool FrameUnstream::Apply(const Frame& frame, Screen& screen) {
  if (screen.size() != static_cast<std::size_t>(MirrorWidth) * MirrorHeight) return false;
  if (frame.whole) {
    ZSTD_DCtx_reset(inside_->d, ZSTD_reset_session_only);
    inside_->started = true;
  }
  if (!inside_->started) return false;
  const std::size_t expected = PackedBytes(frame.regions);
  if (expected == 0) return frame.packed.empty();
  if (frame.packed.empty()) return false;
  std::vector<std::uint8_t> nibbles(expected);
  ZSTD_inBuffer in{frame.packed.data(), frame.packed.size(), 0};
  ZSTD_outBuffer out{nibbles.data(), nibbles.size(), 0};
  // Exactly the regions' pixels from exactly the frame's bytes: a frame that would unpack
  // to more stops making progress once the regions are full, and is refused.
  while (in.pos < in.size) {
    const std::size_t before = in.pos + out.pos;
    const std::size_t result = ZSTD_decompressStream(inside_->d, &out, &in);
    if (ZSTD_isError(result) || in.pos + out.pos == before) {
      inside_->started = false;
      return false;
    }
  }
  // What the last call decoded and kept may still be on its way out.
  if (out.pos < expected && ZSTD_isError(ZSTD_decompressStream(inside_->d, &out, &in))) out.pos = 0;
  // The decoder may have taken all of the frame's bytes and still hold some of what they
  // unpack to: more than the regions, which would come out as the next frame's pixels.
  std::uint8_t beyond = 0;
  ZSTD_outBuffer spill{&beyond, 1, 0};
  if (out.pos == expected && ZSTD_isError(ZSTD_decompressStream(inside_->d, &spill, &in))) out.pos = 0;
  if (out.pos != expected || spill.pos != 0) {
    inside_->started = false;
    return false;
  }
  Unpack(frame.regions, nibbles, screen);
  return true;
}

}  // namespace console::net
