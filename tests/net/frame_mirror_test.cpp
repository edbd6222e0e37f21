#include <gtest/gtest.h>

#include <zstd.h>

#include "console/net/frame_mirror.h"

using namespace console::net;

namespace {

Screen Blank(std::uint8_t colour = 0) { return Screen(MirrorWidth * MirrorHeight, colour); }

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
    std::vector<Region> regions;
  } cases[] = {
      {"one pixel", 17, 33, 17, 33, {{16, 32, 16, 16}}},
      {"across two tiles", 30, 0, 33, 0, {{16, 0, 32, 16}}},
      {"down two tile rows", 0, 15, 0, 16, {{0, 0, 16, 16}, {0, 16, 16, 16}}},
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
  truncated.packed.resize(truncated.packed.size() / 2);
  Frame otherRegions = good;
  otherRegions.regions.push_back({320, 240, 16, 16});
  Frame garbage = good;
  for (auto& byte : garbage.packed) byte = static_cast<std::uint8_t>(byte ^ 0x5a);
  // A frame that claims more pixels than its regions cover is refused before unpacking.
  const std::vector<std::uint8_t> lots(1 << 20, 0);
  Frame bomb = good;
  bomb.packed.resize(ZSTD_compressBound(lots.size()));
  bomb.packed.resize(ZSTD_compress(bomb.packed.data(), bomb.packed.size(), lots.data(), lots.size(), 1));
  Frame empty = good;
  empty.packed.clear();

  for (const Frame* bad : {&truncated, &otherRegions, &garbage, &bomb, &empty}) {
    Screen screen = before;
    EXPECT_FALSE(ApplyFrame(*bad, screen));
    EXPECT_EQ(screen, before);
  }
}
