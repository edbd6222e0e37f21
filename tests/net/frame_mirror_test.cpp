#include <gtest/gtest.h>

// For ZSTD_getFrameHeader: the test reads the history a frame claims.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include "console/net/frame_mirror.h"

using namespace console::net;

namespace {

Screen Blank(std::uint8_t colour = 0) { return Screen(MirrorWidth * MirrorHeight, colour); }

// Both corners are included, so equal corners paint one pixel. Nothing is clipped: the caller
// keeps the box inside the mirror.
void Paint(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) screen[static_cast<std::size_t>(y) * MirrorWidth + x] = colour;
  }
}

// The frame as the other side gets it: encoded, decoded, applied.
bool Travel(const Frame& frame, Screen& screen) {
  const std::vector<std::uint8_t> bytes = Encode(frame, 0);
  Decoded decoded;
  std::string error;
  if (!Decode(bytes.data(), bytes.size(), MaxHostMessageBytes, decoded, error)) return false;
  return ApplyFrame(std::get<Frame>(decoded.message), screen);
}

}  // namespace

TEST(FrameMirror, OnlyTheChangedTilesTravelAndTheyRebuildTheScreen) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    // Regions are x, y, width, height, grown to whole 16-pixel tiles, with touching tiles joined.
    // Pixels 30 to 33 fall in the tiles at 16 and 32, hence x 16 and width 32.
    std::vector<Region> regions;
  } cases[] = {
      {"one pixel", 17, 33, 17, 33, {{16, 32, 16, 16}}},
      {"across two tiles", 30, 0, 33, 0, {{16, 0, 32, 16}}},
      {"down two tile rows", 0, 15, 0, 16, {{0, 0, 16, 32}}},
      {"a box of four tiles", 20, 20, 40, 40, {{16, 16, 32, 32}}},
      {"the last pixel", 639, 479, 639, 479, {{624, 464, 16, 16}}},
  };
  for (const Case& c : cases) {
    Screen before = Blank(1);
    Screen after = before;
    Paint(after, c.x1, c.y1, c.x2, c.y2, 14);
    const Frame frame = FrameBetween(before, after, 3.0);
    EXPECT_EQ(frame.regions, c.regions) << c.what;
    EXPECT_FALSE(frame.whole);
    ASSERT_TRUE(Travel(frame, before)) << c.what;
    EXPECT_EQ(before, after) << c.what;
  }
  EXPECT_TRUE(FrameBetween(Blank(), Blank(), 0).regions.empty());
}

TEST(FrameMirror, AWholeFrameShowsEveryPixelOfAnyPicture) {
  Screen picture = Blank();
  // Adding the row number makes rows differ: 640 * 7 is a multiple of 16, so without it every row
  // would repeat the first.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  const Frame frame = WholeFrame(picture, 0);
  EXPECT_TRUE(frame.whole);
  Screen seen = Blank(9);
  ASSERT_TRUE(Travel(frame, seen));
  EXPECT_EQ(seen, picture);
}

TEST(FrameMirror, PixelsThatDoNotFitTheirRegionsLeaveTheScreenAlone) {
  Screen before = Blank();
  Screen after = before;
  Paint(after, 0, 0, 40, 40, 5);
  const Frame good = FrameBetween(before, after, 0);

  Frame truncated = good;
  // Half the packed bytes are gone, while the regions still ask for all their pixels.
  truncated.packed.resize(truncated.packed.size() / 2);
  Frame otherRegions = good;
  // One more tile is claimed, but the packed data holds no pixels for it.
  otherRegions.regions.push_back({320, 240, 16, 16});
  Frame garbage = good;
  for (auto& byte : garbage.packed) byte = static_cast<std::uint8_t>(byte ^ 0x5a);
  // A frame that claims more pixels than its regions cover is refused before unpacking.
  const std::vector<std::uint8_t> lots(1 << 20, 0);
  Frame bomb = good;
  bomb.packed.resize(ZSTD_compressBound(lots.size()));
  // The first resize gives the compressor its worst-case room; this one cuts the buffer to the
  // bytes written.
  bomb.packed.resize(ZSTD_compress(bomb.packed.data(), bomb.packed.size(), lots.data(), lots.size(), 1));
  Frame empty = good;
  empty.packed.clear();

  for (const Frame* bad : {&truncated, &otherRegions, &garbage, &bomb, &empty}) {
    // A fresh copy for each bad frame, so a partial write by one cannot hide in the next
    // comparison.
    Screen screen = before;
    EXPECT_FALSE(ApplyFrame(*bad, screen));
    EXPECT_EQ(screen, before);
  }
}

// A figure of noise that no single frame can pack small, so only a stream that remembers it
// packs it small when it comes back.
void Figure(Screen& screen, int left, int top, unsigned seed) {
  for (int y = top; y < top + 32; ++y) {
    for (int x = left; x < left + 32; ++x) {
      // The same seed gives the same noise wherever the figure stands. The top four bits make a
      // colour from 0 to 15.
      seed = seed * 1103515245u + 12345u;
      screen[static_cast<std::size_t>(y) * MirrorWidth + x] = static_cast<std::uint8_t>(seed >> 28);
    }
  }
}

TEST(FrameStream, FramesOfOneStreamRebuildEveryScreenAndWhatCameBackCostsLittle) {
  FrameStream stream;
  FrameUnstream peer;
  Screen sent = Blank(1), seen = Blank(7);
  ASSERT_TRUE(peer.Apply(stream.Whole(sent, 0), seen));
  EXPECT_EQ(seen, sent);
  // The figure walks east and back, as a player walks a room and back.
  std::vector<std::size_t> sizes;
  for (const int left : {64, 96, 64, 96, 64}) {
    Screen next = Blank(1);
    Figure(next, left, 64, 5);
    const Frame frame = stream.Between(sent, next, 1);
    sizes.push_back(frame.packed.size());
    ASSERT_TRUE(peer.Apply(frame, seen)) << "at " << left;
    EXPECT_EQ(seen, next) << "at " << left;
    // The next difference must start from the screen the peer now holds.
    sent = next;
  }
  const std::size_t alone = FrameBetween(Blank(1), sent, 0).packed.size();
  // The figure's 1,024 pixels of 16 colours hold about 512 bytes of noise; its return must cost
  // under a quarter of the lone frame.
  EXPECT_LT(sizes.back() * 4, alone) << "a figure the peer has seen travels as a few bytes, not as itself";
  EXPECT_GE(sizes.front() * 2, alone) << "the first time it travels as itself";

  // A stream begins with its whole frame: the peer takes nothing else first, and a new
  // whole frame begins a new stream, on either side.
  FrameUnstream fresh;
  Screen other = Blank();
  Screen changed = sent;
  Paint(changed, 0, 0, 3, 3, 12);
  EXPECT_FALSE(fresh.Apply(stream.Between(sent, changed, 2), other));
  EXPECT_EQ(other, Blank()) << "a refused frame changes nothing";
  // The stream has already moved past the refused frame, so only a whole frame that leans on no
  // history can bring this peer in.
  ASSERT_TRUE(fresh.Apply(stream.Whole(changed, 3), other));
  EXPECT_EQ(other, changed);
}

TEST(FrameStream, APeerTakesFramesPackedOnTheirOwnToo) {
  FrameUnstream peer;
  Screen seen = Blank(), after = Blank(2);
  Paint(after, 10, 10, 40, 40, 9);
  ASSERT_TRUE(peer.Apply(WholeFrame(Blank(2), 0), seen));
  ASSERT_TRUE(peer.Apply(FrameBetween(Blank(2), after, 1), seen));
  EXPECT_EQ(seen, after);
}

// A stream whose frames claim a longer history than the peer keeps (4 MB) is refused at its
// first frame, rather than given the memory it asks for (128 MB).
TEST(FrameStream, APeerRefusesAStreamThatClaimsALongerHistoryThanItKeeps) {
  const Screen screen = Blank(1);
  const std::vector<std::uint8_t> nibbles(MirrorWidth * MirrorHeight / 2, 0x11);
  const auto whole = [&](int windowLog) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, windowLog);
    Frame frame;
    frame.whole = true;
    frame.regions = {{0, 0, MirrorWidth, MirrorHeight}};
    frame.packed.resize(ZSTD_compressBound(nibbles.size()) + 64);
    ZSTD_inBuffer in{nibbles.data(), nibbles.size(), 0};
    ZSTD_outBuffer out{frame.packed.data(), frame.packed.size(), 0};
    while (ZSTD_compressStream2(c, &out, &in, ZSTD_e_flush) != 0) {
    }
    frame.packed.resize(out.pos);
    ZSTD_freeCCtx(c);
    ZSTD_frameHeader header{};
    EXPECT_EQ(ZSTD_getFrameHeader(&header, frame.packed.data(), frame.packed.size()), 0u);
    EXPECT_EQ(header.windowSize, 1ull << windowLog) << "the frame does not claim the history it was made with";
    return frame;
  };
  Screen seen = Blank();
  EXPECT_TRUE(FrameUnstream().Apply(whole(22), seen)) << "a frame made like the host's is taken";
  EXPECT_EQ(seen, screen);
  seen = Blank();
  EXPECT_FALSE(FrameUnstream().Apply(whole(27), seen));
  EXPECT_EQ(seen, Blank()) << "a refused frame changes nothing";

}

// A frame whose bytes unpack to more than its regions hold is refused, whether the decoder
// stops with bytes of the frame left or has taken them all and holds the rest back; else
// the rest would come out as the next frame's pixels.
TEST(FrameStream, APeerRefusesAFrameThatUnpacksToMoreThanItsRegions) {
  const auto packed = [](const auto& blocks) {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    std::vector<std::uint8_t> bytes(1 << 20);
    ZSTD_outBuffer out{bytes.data(), bytes.size(), 0};
    for (const auto& block : blocks) {
      ZSTD_inBuffer in{block.data(), block.size(), 0};
      while (ZSTD_compressStream2(c, &out, &in, ZSTD_e_flush) != 0) {
      }
    }
    ZSTD_freeCCtx(c);
    bytes.resize(out.pos);
    return bytes;
  };
  const std::vector<std::uint8_t> eight(8, 0x11), more(8, 0x22), screenful(MirrorWidth * MirrorHeight / 2, 0x33);
  using Blocks = std::vector<std::vector<std::uint8_t>>;
  for (const Blocks& blocks : {Blocks{eight, more}, Blocks{screenful}}) {
    Frame frame;
    frame.whole = true;
    frame.regions = {{0, 0, 16, 1}};  // eight bytes
    frame.packed = packed(blocks);
    Screen seen = Blank();
    EXPECT_FALSE(FrameUnstream().Apply(frame, seen)) << blocks.size() << " block(s) of " << blocks.back().size();
    EXPECT_EQ(seen, Blank()) << "a refused frame changes nothing";
  }
}
