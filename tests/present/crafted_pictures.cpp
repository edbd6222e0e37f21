/*
 * Builds picture files in memory, writes them to a temporary folder and compares the screen with
 * them. CraftedPicture makes one encoded picture, StridedData lays several out at fixed distances,
 * and PictureFile puts the file header in front. LoadCraftedPictures takes the whole path, from
 * the folder to the picture store, and ShowsPicture and AreaHasColour then check the pixels of the
 * console.
 */
#include "crafted_pictures.h"


#include <algorithm>
#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "present/picture_store.h"

namespace {

// Six bits tell the numbers 0 to 63 apart in the top row.
constexpr int NumberBits = 6;
constexpr int GlyphRows = 16;
constexpr std::uint8_t Junk = 0xA5;

}  // namespace

Bytes CraftedPicture(int number, int width, int height) {
  std::vector<std::uint8_t> colours(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The pattern gives colours 1 to 15, so 0 comes only from the number bits and the blank last
      // row. For number 5, pixel (2, 1) gets (2 + 3 + 5) % 15 + 1 = 11, and the top row begins 15,
      // 0, 15, 0, 0, 0.
      int colour = (x + 3 * y + number) % 15 + 1;
      if (y == 0 && x < NumberBits) colour = (number >> x) & 1 ? 15 : 0;
      if (height == GlyphRows && y == GlyphRows - 1) colour = 0;
      colours[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(colour);
    }
  }
  return console::EncodePicture(width, height, colours.data());
}

Bytes GamePicture(int number) { return CraftedPicture(number, PictureWidth, PictureHeight); }
Bytes GameFigure(int slot) { return CraftedPicture(slot, 16, 16); }
Bytes GameGlyph(int slot) { return CraftedPicture(slot, 8, 16); }

Bytes StridedData(const std::vector<Bytes>& list, std::size_t stride) {
  std::size_t size = list.size() * stride;
  // A long last picture may run past its stride: with stride 10 and pictures of 4 and 14 bytes,
  // the size is 10 + 14 = 24 instead of 20.
  for (std::size_t k = 0; k < list.size(); ++k) size = std::max(size, k * stride + list[k].size());
  Bytes data(size, Junk);
  // Must go in ascending order, so that a later picture overwrites the tail of a longer one before
  // it.
  for (std::size_t k = 0; k < list.size(); ++k) {
    std::copy(list[k].begin(), list[k].end(), data.begin() + static_cast<long>(k * stride));
  }
  return data;
}

Bytes PictureFile(const Bytes& data, std::optional<std::size_t> announcedLength) {
  const std::size_t length = announcedLength.value_or(data.size());
  // The length is stored low byte first in 16 bits: 300 becomes 0x2C, 0x01. An announced length
  // that differs from the data changes only these two bytes.
  const std::uint8_t header[] = {0xFD, 0x00, 0xA0, 0x00, 0x00, static_cast<std::uint8_t>(length & 0xFF),
                                 static_cast<std::uint8_t>(length >> 8)};
  // Sized at once and filled by copy: GCC 12 misreads an insert behind a 7-byte list.
  Bytes file(sizeof header + data.size());
  std::copy(std::begin(header), std::end(header), file.begin());
  std::copy(data.begin(), data.end(), file.begin() + sizeof header);
  return file;
}

PictureFolder::PictureFolder() : path_(folder_.path().string()) {}

void PictureFolder::Write(std::string_view name, const Bytes& fileBytes) const {
  std::ofstream file(std::filesystem::path(path_) / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(fileBytes.data()), static_cast<std::streamsize>(fileBytes.size()));
  if (!file) ADD_FAILURE() << "cannot write " << name;
}

// Removing a file that does not exist is no error.
void PictureFolder::Remove(std::string_view name) const {
  std::filesystem::remove(std::filesystem::path(path_) / name);
}

void PictureFolder::WriteGameFiles() const {
  std::vector<Bytes> first, second, glyphs;
  // Numbers start at 1, so picture n stands at offset (n - 1) * PictureStride in the first file;
  // the second file starts again at offset 0.
  for (int n = 1; n < FirstSecondFilePicture; ++n) first.push_back(GamePicture(n));
  for (int n = FirstSecondFilePicture; n <= PictureCount; ++n) second.push_back(GamePicture(n));
  for (int n = 1; n <= GlyphCount; ++n) glyphs.push_back(GameGlyph(n));
  Write("PLAATJES.ZV", PictureFile(StridedData(first, PictureStride)));
  Write("PLAATJE2.ZV", PictureFile(StridedData(second, PictureStride)));
  Write("POP1.ZV", PictureFile(GameFigure(1)));
  Write("POP2.ZV", PictureFile(GameFigure(2)));
  Write("CHARSET.ZV", PictureFile(StridedData(glyphs, GlyphStride)));
}

void LoadCraftedPictures() {
  // The folder is deleted when this function returns, so the files exist only during the load.
  const PictureFolder folder;
  folder.WriteGameFiles();
  LoadPicturesFrom(folder.path());
}

// The expected pixels come from decoding the same bytes that went into the file. It stops at the
// first pixel that differs and names it.
testing::AssertionResult ShowsPicture(const Bytes& picture, int x, int y, bool inverted) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> colours;
  if (!console::DecodePicture(picture.data(), picture.size(), width, height, colours)) {
    return testing::AssertionFailure() << "the expected picture does not decode";
  }
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int stored = colours[static_cast<std::size_t>(r) * width + c];
      const int expected = inverted ? 15 - stored : stored;
      const int shown = console::PixelAt(x + c, y + r);
      if (shown != expected) {
        return testing::AssertionFailure() << "pixel (" << x + c << "," << y + r << ") is " << shown
                                           << ", the picture has " << expected;
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult AreaHasColour(int x, int y, int width, int height, int colour) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int shown = console::PixelAt(x + c, y + r);
      if (shown != colour) {
        return testing::AssertionFailure() << "pixel (" << x + c << "," << y + r << ") is " << shown
                                           << ", not " << colour;
      }
    }
  }
  return testing::AssertionSuccess();
}
