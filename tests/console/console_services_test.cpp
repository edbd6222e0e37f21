/*
 * Checks the console's random numbers, tones, screen dump and key buffer through their public
 * calls. Waits are measured on the console's own clock, so a test can compare them with exact
 * figures. What leaves the program, the tone log and the PNG, is read back from disk and compared
 * there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <png.h>

#include "console/console.h"
#include "console/files/png_file.h"
#include "support/headless.h"
#include "support/test_folder.h"

using namespace console;

// The first draws after SeedRandom(1), as 24-bit fractions. Every seeded run, replay and
// generated building rests on this sequence; a change to the generator shows here first.
TEST(Random, SeedOneGivesItsPinnedFirstDraws) {
  SeedRandom(1);
  const double expected[] = {1792355, 2596814, 1740514, 16350652, 13754715, 4783518};
  // Each numerator is below 2^24, so the fraction fits a float exactly and plain equality holds.
  for (const double numerator : expected) EXPECT_EQ(Random(), static_cast<float>(numerator / 16777216.0));
}

TEST(Random, SameSeedSameSequenceAndNeverOne) {
  SeedRandom(42);
  std::vector<float> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random());
  SeedRandom(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(), first[i]);
  SeedRandom(43);
  EXPECT_NE(Random(), first[0]);
  float highest = 0;
  for (int i = 0; i < 2000000; ++i) {
    const float r = Random();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    // A draw just under 1 must not round up to 17 in the product: 0.999 gives 16 + 1 = 17, the top
    // of a 1 to 17 roll.
    ASSERT_LT(static_cast<int>(r * 17) + 1, 18);
    highest = std::max(highest, r);
  }
  // Without this, a generator stuck in the low part of its range would pass.
  EXPECT_GT(highest, 0.999f);
}

TEST(Tone, FrequencyBelow37OrNegativeLengthIsAnIllegalFunctionCall) {
  HeadlessConsole headless;
  EXPECT_THROW(Tone(36.9, 1), ProgramEnd);
  EXPECT_THROW(Tone(440, -1), ProgramEnd);
  EXPECT_NO_THROW(Tone(37, 0.1));
}

TEST(Tone, ReturnsAtOnceUntilTwoArePendingAndIsLogged) {
  const TestFolder folder;
  const std::string log = folder.File("tones.log");
  RunWithScript("quit", [] {
    Tone(1000, 1);
    Tone(900, 0.1);
    EXPECT_DOUBLE_EQ(ClockSeconds(), 0) << "two pending tones: no wait yet";
    Tone(800, 1);  // waits for the first to end
    EXPECT_NEAR(ClockSeconds(), 1 / TicksPerSecond, 1e-12);
  }, log);
  std::ifstream in(log);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "0.000000 1000 1");
  EXPECT_EQ(lines[1], "0.000000 900 0.1");
  // The third tone starts once the first has lasted its one tick, about 0.054945 s.
  EXPECT_EQ(lines[2].substr(0, 8), "0.054945");
}

TEST(ScreenPng, IndexedWithTheStandardPaletteAndColourNumbersAsPixels) {
  HeadlessConsole headless;
  // Sixteen bars of 40 pixels fill the 640 columns; colour 15 covers x 600 to 639.
  for (int c = 0; c < 16; ++c) FillBox(c * 40, 0, c * 40 + 39, 479, c);
  const TestFolder folder;
  const std::string path = folder.File("screen.png");
  ASSERT_TRUE(WriteScreenPng(path, Framebuffer()));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  EXPECT_EQ(image.colormap_entries, 16u);
  // Must come before the buffers are sized, since both size macros depend on the format: one index
  // a pixel, three bytes a colour.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image)), colourmap(PNG_IMAGE_COLORMAP_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, colourmap.data()));
  for (int c = 0; c < 16; ++c) {
    const int index = pixels[c * 40 + 5];
    EXPECT_EQ(index, c);
    EXPECT_EQ(colourmap[3 * index], Palette[c].red);
    EXPECT_EQ(colourmap[3 * index + 1], Palette[c].green);
    EXPECT_EQ(colourmap[3 * index + 2], Palette[c].blue);
  }
  // Fixed values, because comparing the file with Palette cannot show a wrong Palette.
  EXPECT_EQ(Palette[8].red, 0x55);
  EXPECT_EQ(Palette[6].green, 0x55);
  std::remove(path.c_str());
}

TEST(PollKey, ExtendedKeysAreNulPlusScanCodeAndTheBufferKeepsOrder) {
  HeadlessConsole headless;
  TypeKeys("UP x DEL");
  // The explicit length keeps the leading NUL, at which a plain literal would end.
  EXPECT_EQ(PollKey(), std::string("\0H", 2));
  EXPECT_EQ(PollKey(), "x");
  EXPECT_EQ(PollKey(), std::string("\0S", 2));
  EXPECT_EQ(PollKey(), "");
  for (int i = 0; i < 20; ++i) PushKey("k");
  int buffered = 0;
  while (!PollKey().empty()) ++buffered;
  EXPECT_GE(buffered, 15);
}
