/*
 * Pins down the byte layout that EncodePicture produces, then sends pictures from the headless
 * screen through GetPicture and back through PutPicture, reading the result pixel by pixel. The
 * last test walks the edges of what both calls accept; a refusal arrives as a ProgramEnd
 * exception.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "support/headless.h"

using namespace console;

TEST(Picture, LayoutIsWidthHeightThenFourPlaneRunsPerRow) {
  const std::uint8_t colours[] = {1, 2, 4, 8, 15, 0, 0, 0, 0, 3};  // 10 x 1
  const std::vector<std::uint8_t> picture = EncodePicture(10, 1, colours);
  ASSERT_EQ(picture.size(), PictureBytes(10, 1));
  // Four header bytes, then four planes of 2 bytes each, as 10 pixels round up to 2 bytes.
  EXPECT_EQ(picture.size(), 4u + 4 * 2);
  EXPECT_EQ(picture[0], 10);
  EXPECT_EQ(picture[2], 1);
  // plane 0: pixels 0 (1), 4 (15) and 9 (3): bit 7 is the leftmost pixel
  EXPECT_EQ(picture[4], 0x88);
  // Pixel 9 is the second pixel of the second byte, hence bit 6.
  EXPECT_EQ(picture[5], 0x40);
  EXPECT_EQ(picture[6], 0x48);  // plane 1: pixels 1 and 4
  EXPECT_EQ(picture[7], 0x40);  // pixel 9 has plane 1 too
  EXPECT_EQ(picture[8], 0x28);  // plane 2: pixels 2 and 4
  EXPECT_EQ(picture[10], 0x18);  // plane 3: pixels 3 and 4
}

TEST(Picture, GetThenPutRoundTripsAndInvertedCopyShows15MinusColour) {
  HeadlessConsole headless;
  for (int x = 0; x < 69; ++x) {
    for (int y = 0; y < 58; ++y) DrawLine(10 + x, 20 + y, 10 + x, 20 + y, (x + y) % 16);
  }
  // Both corners are included: 78 - 10 + 1 = 69 wide, 77 - 20 + 1 = 58 high. A plane run takes 9
  // bytes, so 4 + 58 * 4 * 9 = 2092.
  const std::vector<std::uint8_t> picture = GetPicture(10, 20, 78, 77);
  ASSERT_EQ(picture.size(), 2092u) << "a 69 x 58 picture fills a picture slot exactly";
  PutPicture(300, 300, picture.data(), picture.size(), PutAction::Copy);
  PutPicture(400, 100, picture.data(), picture.size(), PutAction::InvertedCopy);
  for (int x = 0; x < 69; ++x) {
    for (int y = 0; y < 58; ++y) {
      ASSERT_EQ(PixelAt(300 + x, 300 + y), (x + y) % 16);
      ASSERT_EQ(PixelAt(400 + x, 100 + y), 15 - (x + y) % 16);
    }
  }
}

TEST(Picture, NotWhollyOnTheScreenOrCutShortIsAnIllegalFunctionCall) {
  HeadlessConsole headless;
  const std::vector<std::uint8_t> picture = GetPicture(0, 0, 68, 57);
  // Each place is one pixel too far: 572 + 69 = 641 and 423 + 58 = 481 overrun the 640 x 480
  // screen, while 571 and 422 just fit.
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {572, 0}, {0, 423}}) {
    EXPECT_THROW(PutPicture(x, y, picture.data(), picture.size(), PutAction::Copy), ProgramEnd) << x << "," << y;
  }
  EXPECT_NO_THROW(PutPicture(571, 422, picture.data(), picture.size(), PutAction::Copy));
  EXPECT_THROW(PutPicture(0, 0, picture.data(), picture.size() - 1, PutAction::Copy), ProgramEnd);
  EXPECT_THROW(GetPicture(600, 400, 640, 479), ProgramEnd);
}
