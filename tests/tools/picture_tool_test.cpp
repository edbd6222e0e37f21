// Runs the built picture_tool on small art folders made here and checks the files it writes.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"

namespace {

namespace fs = std::filesystem;

// One marker byte and three words, which the tests read at offsets 1, 3 and 5.
constexpr std::size_t HeaderBytes = 7;
// Distance between two picture slots. The size words and pixels of a 69 x 58 picture take 4 + 58 *
// 4 * 9 = 2092 bytes of it.
constexpr std::size_t PictureStride = 2094;
// Distance between two glyph slots. The size words and pixels of an 8 x 16 glyph take only 4 + 16
// * 4 = 68 bytes of it.
constexpr std::size_t GlyphStride = 134;

// Found through the running test binary, so the working directory does not matter, but
// picture_tool has to lie in the same folder as the test.
fs::path ToolPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "picture_tool"; }

// Single quotes keep the shell from splitting or expanding the path, which must not contain a
// single quote itself.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A file that cannot be opened reads as empty, so a missing output shows up as a wrong size or a
// text not found.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Going through uint8_t gives a byte such as 0xFD the value 253 even where char is signed.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

// Low byte first: the bytes 0x45 0x00 give 69. at() throws past the end, so a file that is too
// short fails the test instead of being read out of bounds.
int Word(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes.at(at) | (bytes.at(at + 1) << 8); }

// An art source of one colour digit, with a description line first.
std::string Source(int width, int height, char digit = '0') {
  std::string text = "# 00 test: a plain block\n";
  for (int y = 0; y < height; ++y) text += std::string(static_cast<std::size_t>(width), digit) + "\n";
  return text;
}

// The source with one pixel changed; line 1 is the description, so row y is on line y + 2.
std::string WithPixel(std::string source, int width, int x, int y, char digit) {
  // A row takes width + 1 characters because of its newline: at width 8, row 5 starts 5 * 9 = 45
  // characters after row 0.
  const std::size_t rowStart = source.find('\n') + 1 + static_cast<std::size_t>(y) * (width + 1);
  source[rowStart + static_cast<std::size_t>(x)] = digit;
  return source;
}

// Gives each test a fresh temporary folder and runs the tool on it through the shell. A test
// writes its sources, runs a command, then looks at the exit status, at errors and at the files
// made. Each Run replaces errors, so it has to be checked before the next one.
class PictureToolTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "picture_tool_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((folder / relative).parent_path());
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the tool is started.
    std::ofstream(folder / relative, std::ios::binary) << text;
  }

  // The tool's exit status; its standard error lands in errors.
  int Run(const std::string& command, const fs::path& first, const fs::path& second) {
    const std::string line = Quoted(ToolPath()) + " " + command + " " + Quoted(first) + " " + Quoted(second) +
                             " 2>" + Quoted(folder / "errors.txt");
    const int status = std::system(line.c_str());
    errors = ReadText(folder / "errors.txt");
    // std::system returns a wait status that has to be unpacked; -1 stands for a command that did
    // not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Pack() { return Run("pack", folder / "art", folder / "out"); }
  std::vector<std::uint8_t> Packed(const std::string& name) { return ReadBytes(folder / "out" / name); }

  fs::path folder;
  std::string errors;
};

// ---- packing ------------------------------------------------------------------------------

// Glyph 2, pictures 3 and 28 and figure 2: every file then has an empty slot before its art or
// no art at all.
class PackTest : public PictureToolTest {
 protected:
  // The base SetUp comes first because it makes the folder. The two changed pixels, one inside the
  // glyph and one in the picture's bottom right corner, are looked up again by the plane test.
  void SetUp() override {
    PictureToolTest::SetUp();
    Write("art/glyphs/02-B.txt", WithPixel(Source(8, 16), 8, 3, 5, 'A'));
    Write("art/pictures/03-lamp.txt", WithPixel(Source(69, 58), 69, 68, 57, 'f'));
    Write("art/pictures/28-door.txt", Source(69, 58, '1'));
    Write("art/figures/2-blanko.txt", Source(16, 16, '7'));
    ASSERT_EQ(Pack(), 0) << errors;
  }
};

// A file ends after the last picture drawn, and the empty slots before it count: with picture 3 as
// the last one, PLAATJES.ZV is 7 + 3 * 2094 = 6289 bytes long. A file without art is the header
// alone.
TEST_F(PackTest, EachFileHasTheMemoryImageHeaderAndLengthUpToItsLastPicture) {
  const struct {
    const char* file;
    std::size_t length;
  } cases[] = {
      {"PLAATJES.ZV", 3 * PictureStride},
      {"PLAATJE2.ZV", 1 * PictureStride},
      {"POP1.ZV", 0},
      {"POP2.ZV", console::PictureBytes(16, 16)},
      {"CHARSET.ZV", 2 * GlyphStride},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = Packed(c.file);
    ASSERT_EQ(bytes.size(), HeaderBytes + c.length);
    EXPECT_EQ(bytes[0], 0xFD);
    EXPECT_EQ(Word(bytes, 1), 0);
    EXPECT_EQ(Word(bytes, 3), 0);
    // The last header word counts the bytes after the header. It has 16 bits, which is enough for
    // the 27 slots before picture 28: 27 * 2094 = 56538.
    EXPECT_EQ(static_cast<std::size_t>(Word(bytes, 5)), c.length);
  }
}

TEST_F(PackTest, PicturesSitAtTheirStrideWithZeroPaddingAndEmptySlotsAreZero) {
  const auto charset = Packed("CHARSET.ZV");
  // ASSERT stops at the first wrong byte, where EXPECT could report all 134 of them.
  for (std::size_t i = 0; i < GlyphStride; ++i) ASSERT_EQ(charset[HeaderBytes + i], 0) << "empty glyph 1, byte " << i;
  EXPECT_EQ(Word(charset, HeaderBytes + GlyphStride), 8);
  EXPECT_EQ(Word(charset, HeaderBytes + GlyphStride + 2), 16);
  // The padding runs from the end of the picture's own bytes to the next slot.
  for (std::size_t i = console::PictureBytes(8, 16); i < GlyphStride; ++i) {
    EXPECT_EQ(charset[HeaderBytes + GlyphStride + i], 0) << "padding byte " << i;
  }
  const auto pictures = Packed("PLAATJES.ZV");
  EXPECT_EQ(Word(pictures, HeaderBytes + PictureStride), 0) << "picture 2 is empty";
  EXPECT_EQ(Word(pictures, HeaderBytes + 2 * PictureStride), 69);
  EXPECT_EQ(Word(pictures, HeaderBytes + 2 * PictureStride + 2), 58);
  EXPECT_EQ(Word(Packed("PLAATJE2.ZV"), HeaderBytes), 69) << "picture 28 opens the second file";
}

// A pixel's colour is spread over four plane runs per row, bit 7 the leftmost pixel.
TEST_F(PackTest, APixelsColourLandsInItsPlaneBits) {
  const struct {
    const char* file;
    std::size_t pictureStart;
    int x, y, rowBytes;
    int colour;
  } cases[] = {
      {"CHARSET.ZV", HeaderBytes + GlyphStride, 3, 5, 1, 0xA},
      {"PLAATJES.ZV", HeaderBytes + 2 * PictureStride, 68, 57, 9, 0xF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = Packed(c.file);
    // The 4 skips the width and height words. For the lamp a row is 4 * 9 = 36 bytes, so row 57
    // starts 2052 bytes after them.
    const std::size_t row = c.pictureStart + 4 + static_cast<std::size_t>(c.y * 4 * c.rowBytes);
    for (int plane = 0; plane < 4; ++plane) {
      const int byte = bytes.at(row + static_cast<std::size_t>(plane * c.rowBytes + c.x / 8));
      // Plane 0 holds the lowest bit of the colour. Glyph colour 0xA is binary 1010, so planes 1
      // and 3 hold 0x80 >> 3 = 0x10 and planes 0 and 2 hold 0. The whole byte can be compared
      // because the neighbouring pixels have colour 0.
      EXPECT_EQ(byte, (c.colour >> plane & 1) ? 0x80 >> (c.x % 8) : 0) << "plane " << plane;
    }
  }
}

// Missing art does not fail the packing, which SetUp has already seen end with status 0.
// Neighbouring numbers are joined into ranges: with only 3 and 28 drawn, three ranges are left.
TEST_F(PackTest, MissingArtIsWarnedAboutByNumber) {
  EXPECT_NE(errors.find("pictures 1-2, 4-27, 29-39"), std::string::npos) << errors;
  // The semicolon shows that the list ends after figure 1, so figure 2 is not reported as missing.
  EXPECT_NE(errors.find("figures 1;"), std::string::npos) << errors;
}

// ---- faults in the art --------------------------------------------------------------------

struct FaultCase {
  // Also serves as the test's name, so it has to be unique and made of characters that gtest
  // allows in names.
  const char* name;
  // Pairs of a path below the art folder and the text to write there.
  std::vector<std::pair<std::string, std::string>> files;
  // Searched for as a part of the error output, so the folder printed before the file name does
  // not matter.
  std::string report;
};

// gtest finds this overload through the argument's type and prints the name instead of the raw
// bytes of the object.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

std::string GlyphWithRow(int line, const std::string& row) {
  std::istringstream in(Source(8, 16));
  std::string text, current;
  for (int number = 1; std::getline(in, current); ++number) text += (number == line ? row : current) + "\n";
  return text;
}

const FaultCase FaultCases[] = {
    {"ShortRow", {{"glyphs/01-A.txt", GlyphWithRow(4, "0000000")}}, "01-A.txt:4: the row has 7 pixels, a glyph is 8"},
    {"BadDigit", {{"glyphs/01-A.txt", GlyphWithRow(3, "0000g000")}}, "01-A.txt:3: column 5: 'g' is not a colour digit"},
    {"TooFewRows", {{"glyphs/01-A.txt", Source(8, 15)}}, "01-A.txt:16: only 15 rows, a glyph has 16"},
    {"TooManyRows", {{"glyphs/01-A.txt", Source(8, 17)}}, "01-A.txt:18: a row too many"},
    {"PictureOfGlyphSize", {{"pictures/07-lamp.txt", Source(8, 16)}}, "07-lamp.txt:2: the row has 8 pixels, a picture is 69"},
    {"NumberTooHigh", {{"glyphs/42-x.txt", Source(8, 16)}}, "42-x.txt: glyph number 42 is outside 1..41"},
    {"NoNumber", {{"figures/rowdell.txt", Source(16, 16)}}, "rowdell.txt: the file name must start with the figure's number"},
    {"SameNumberTwice",
     {{"glyphs/05-E.txt", Source(8, 16)}, {"glyphs/05-e-again.txt", Source(8, 16)}},
     "05-e-again.txt: glyph 5 is drawn in 05-E.txt already"},
};

class FaultTest : public PictureToolTest, public testing::WithParamInterface<FaultCase> {};

// CHARSET.ZV stands for the whole output, so a fault in a picture or a figure has to hold back the
// glyph file too.
TEST_P(FaultTest, IsReportedWithFileAndLineAndNothingIsWritten) {
  for (const auto& [name, text] : GetParam().files) Write("art/" + name, text);
  EXPECT_EQ(Pack(), 1);
  EXPECT_NE(errors.find(GetParam().report), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(folder / "out" / "CHARSET.ZV"));
}

INSTANTIATE_TEST_SUITE_P(Art, FaultTest, testing::ValuesIn(FaultCases),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- import and export --------------------------------------------------------------------

using ImportTest = PictureToolTest;

// The import writes over the source the PNG came from, and the comparison covers the description
// line as well as the pixels. The source lies directly in art, not in a folder such as figures, so
// its size of 16 x 2 is accepted.
TEST_F(ImportTest, ExportThenImportGivesBackTheSameSource) {
  const std::string source =
      "# 2 blanko: every colour once\n"
      "0123456789abcdef\n"
      "fedcba9876543210\n";
  Write("art/2-blanko.txt", source);
  ASSERT_EQ(Run("export", folder / "art/2-blanko.txt", folder / "blanko.png"), 0) << errors;
  ASSERT_EQ(Run("import", folder / "blanko.png", folder / "art/2-blanko.txt"), 0) << errors;
  EXPECT_EQ(ReadText(folder / "art/2-blanko.txt"), source);
}

// A palette in another order and slightly off the standard colours still maps by colour.
TEST_F(ImportTest, PaletteEntriesCountAsTheNearestStandardColour) {
  const std::uint8_t standard[16][3] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                                        {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                                        {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                                        {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
  std::uint8_t reversed[16 * 3];
  std::uint8_t indices[16];
  for (int entry = 0; entry < 16; ++entry) {
    for (int channel = 0; channel < 3; ++channel) {
      const int value = standard[15 - entry][channel];
      // Each channel moves 6 towards the middle, which keeps it within a byte and closest to its
      // own colour: 255 becomes 249, 170 becomes 164, 85 becomes 91 and 0 becomes 6.
      reversed[entry * 3 + channel] = static_cast<std::uint8_t>(value > 128 ? value - 6 : value + 6);
    }
    // Pixel x uses entry x, which holds colour 15 - x, so the imported row has to run from f down
    // to 0.
    indices[entry] = static_cast<std::uint8_t>(entry);
  }
  // libpng's simplified interface expects the structure zeroed, with the version filled in, before
  // its first call.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 16;
  png.height = 1;
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = 16;
  const fs::path pngPath = folder / "reversed.png";
  // The zero before the palette is the row stride, which tells libpng that the rows are packed
  // without gaps.
  ASSERT_NE(png_image_write_to_file(&png, pngPath.c_str(), 0, indices, 0, reversed), 0);
  ASSERT_EQ(Run("import", pngPath, folder / "reversed.txt"), 0) << errors;
  // The newlines on both sides make this match a complete row of exactly 16 pixels.
  EXPECT_NE(ReadText(folder / "reversed.txt").find("\nfedcba9876543210\n"), std::string::npos);
}

// The first pixel is black and passes. The second is close to black but not equal to it, and
// without a palette the nearest colour is not taken. Pixel positions in the message count from 0.
TEST_F(ImportTest, TrueColourOutsideThePaletteIsRefusedWithItsPixel) {
  const std::uint8_t rgb[] = {0, 0, 0, 1, 2, 3};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 2;
  png.height = 1;
  png.format = PNG_FORMAT_RGB;
  const fs::path pngPath = folder / "smooth.png";
  ASSERT_NE(png_image_write_to_file(&png, pngPath.c_str(), 0, rgb, 0, nullptr), 0);
  EXPECT_EQ(Run("import", pngPath, folder / "smooth.txt"), 1);
  EXPECT_NE(errors.find("pixel (1,0) has colour 010203"), std::string::npos) << errors;
}

// An 8 x 16 source is refused in figures but accepted outside it. On import it is the folder of
// the text file to be written that decides, not where the PNG lies.
TEST_F(ImportTest, SizesAreCheckedAgainstTheFolderTheSourceLiesIn) {
  Write("figures/1-rowdell.txt", Source(8, 16));
  ASSERT_EQ(Run("export", folder / "figures/1-rowdell.txt", folder / "small.png"), 1) << "a figure is 16 wide";
  Write("glyph.txt", Source(8, 16));
  ASSERT_EQ(Run("export", folder / "glyph.txt", folder / "glyph.png"), 0) << errors;
  EXPECT_EQ(Run("import", folder / "glyph.png", folder / "figures/1-rowdell.txt"), 1);
  EXPECT_NE(errors.find("8 x 16 pixels, but a figure is 16 x 16"), std::string::npos) << errors;
}

// ---- the project's own art ----------------------------------------------------------------

using ArtFolderTest = PictureToolTest;

// Every glyph and figure is drawn, with blank top and bottom rows for the glyphs: they are
// drawn one pixel below their cell's top, so their last row lies in the cell below.
TEST_F(ArtFolderTest, HoldsEveryGlyphAndFigure) {
  const char* sourceDir = std::getenv("SNORVELS_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr);
  ASSERT_EQ(Run("pack", fs::path(sourceDir) / "art", folder / "out"), 0) << errors;
  const auto charset = Packed("CHARSET.ZV");
  // The length shows only that glyph 41 is drawn. An earlier glyph that is missing leaves a slot
  // of zeros, which fails the checks in the loop.
  ASSERT_EQ(charset.size(), HeaderBytes + 41 * GlyphStride);
  for (int glyph = 1; glyph <= 41; ++glyph) {
    SCOPED_TRACE("glyph " + std::to_string(glyph));
    const std::size_t at = HeaderBytes + static_cast<std::size_t>(glyph - 1) * GlyphStride;
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    ASSERT_TRUE(console::DecodePicture(&charset[at], GlyphStride, width, height, colours));
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 16);
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(colours[static_cast<std::size_t>(x)], 0) << "top row";
      // The colours lie row after row, one entry per pixel, so row 15 starts at 15 * 8 = 120.
      EXPECT_EQ(colours[static_cast<std::size_t>(15 * 8 + x)], 0) << "bottom row";
    }
  }
  for (const char* figure : {"POP1.ZV", "POP2.ZV"}) {
    SCOPED_TRACE(figure);
    const auto bytes = Packed(figure);
    // Each figure file holds a single picture without padding up to a stride.
    ASSERT_EQ(bytes.size(), HeaderBytes + console::PictureBytes(16, 16));
    EXPECT_EQ(Word(bytes, HeaderBytes), 16);
    EXPECT_EQ(Word(bytes, HeaderBytes + 2), 16);
  }
}

// The contact sheet numbers each picture below it in a 3 x 5 digit font of its own, each dot
// 2 x 2 pixels: the labels of pictures 1 to 10 show every digit as it should look.
TEST_F(ArtFolderTest, TheContactSheetNumbersThePicturesInReadableDigits) {
  const char* sourceDir = std::getenv("SNORVELS_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr);
  ASSERT_EQ(Run("sheet", fs::path(sourceDir) / "art", folder / "sheet.png"), 0) << errors;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&png, (folder / "sheet.png").c_str()), 0);
  // Has to stand between the two read calls: it makes libpng deliver three bytes per pixel, and
  // PNG_IMAGE_SIZE is worked out from it.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  ASSERT_NE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr), 0);
  const auto inked = [&](int x, int y) {
    const std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * png.width + x) * 3];
    return pixel[0] != 0x30 || pixel[1] != 0x30 || pixel[2] != 0x30;  // anything but the background
  };
  const char* const Digits[10][5] = {
      {"###", "# #", "# #", "# #", "###"}, {" # ", "## ", " # ", " # ", "###"}, {"###", "  #", "###", "#  ", "###"},
      {"###", "  #", " ##", "  #", "###"}, {"# #", "# #", "###", "  #", "  #"}, {"###", "#  ", "###", "  #", "###"},
      {"###", "#  ", "###", "# #", "###"}, {"###", "  #", "  #", " # ", " # "}, {"###", "# #", "###", "# #", "###"},
      {"###", "# #", "###", "  #", "###"},
  };
  // The sheet's layout: a 16-pixel margin, cells of 69 x 58 pictures at twice their size
  // with 14 pixels between them, eight to a row, each label 4 pixels below its picture.
  for (int number = 1; number <= 10; ++number) {
    const int left = 16 + (number - 1) % 8 * (69 * 2 + 14);
    // A row of the sheet is 116 + 4 + 10 + 14 = 144 pixels high. The label of picture 1 starts at
    // (16, 136), that of picture 10, second in the next row, at (168, 280).
    const int top = 16 + (number - 1) / 8 * (58 * 2 + 4 + 5 * 2 + 14) + 58 * 2 + 4;
    const std::string digits = std::to_string(number);
    for (std::size_t k = 0; k < digits.size(); ++k) {
      std::string drawn;
      for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
          // One pixel, the top left one, stands for each 2 x 2 dot. Digits are 8 pixels apart: 6
          // for the three dots and 2 for the gap.
          drawn += inked(left + static_cast<int>(k) * 8 + column * 2, top + row * 2) ? '#' : ' ';
        }
        // The bars keep the rows apart in a failure message; a 1 reads " # |## | # | # |###".
        drawn += row < 4 ? "|" : "";
      }
      const auto& shape = Digits[digits[k] - '0'];
      EXPECT_EQ(drawn, std::string(shape[0]) + "|" + shape[1] + "|" + shape[2] + "|" + shape[3] + "|" + shape[4])
          << "the digit " << digits[k] << " of picture " << number;
    }
  }
}

}  // namespace
