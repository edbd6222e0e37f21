/*
 * Converts between colour numbers, one byte a pixel, and packed pictures, and moves such pictures
 * to and from the screen. A picture is a four-byte header, width then height with the low byte
 * first, followed by the rows, each as four runs of bits, plane 0 first. EncodePicture and
 * DecodePicture work pixel by pixel, PutPicture eight pixels at a time through a table. GetPicture
 * reads the screen and hands the colours to EncodePicture.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "console/console_state.h"

namespace console {
namespace {

using detail::screen;

// Rounds up to whole bytes: 8 pixels take one byte, 9 take two.
int RowBytes(int width) { return (width + 7) / 8; }

int ReadWord(const std::uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

// The colour of pixel x of a picture row: one bit from each of the four plane runs.
int PlaneColour(const std::uint8_t* row, int rowBytes, int x) {
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    // The leftmost pixel is the top bit: x = 10 reads byte 1 of the run with the mask 0x20.
    if (row[plane * rowBytes + x / 8] & (0x80 >> (x % 8))) colour |= 1 << plane;
  }
  return colour;
}

// For each byte of a plane run, its eight pixels as eight bytes, leftmost first, each 1 where
// the byte's bit is set. Four of them, shifted by their plane, OR together into eight colours.
constexpr std::array<std::array<std::uint8_t, 8>, 256> PlaneSpread = [] {
  std::array<std::array<std::uint8_t, 8>, 256> spread{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int pixel = 0; pixel < 8; ++pixel) spread[byte][pixel] = (byte >> (7 - pixel)) & 1;
  }
  return spread;
}();

std::uint64_t Spread(std::uint8_t byte) {
  std::uint64_t pixels;
  // Copying the bytes keeps the leftmost pixel first in memory whatever the machine's byte order,
  // so PutPicture can copy the result straight out again.
  std::memcpy(&pixels, PlaneSpread[byte].data(), sizeof pixels);
  return pixels;
}

// Pixels 8 * column .. 8 * column + 7 of a picture row, one colour a byte. No byte carries
// into the next: each is at most 15.
std::uint64_t EightColours(const std::uint8_t* row, int rowBytes, int column) {
  // A pixel set in planes 0 and 2 only becomes 1 | 4, colour 5.
  return Spread(row[column]) | Spread(row[rowBytes + column]) << 1 | Spread(row[2 * rowBytes + column]) << 2 |
         Spread(row[3 * rowBytes + column]) << 3;
}

constexpr std::uint64_t AllFifteen = 0x0F0F0F0F0F0F0F0FULL;

}  // namespace

std::size_t PictureBytes(int width, int height) {
  // A picture of 9 x 2 takes 4 + 2 * 4 * 2 = 20 bytes.
  return 4 + static_cast<std::size_t>(height) * 4 * static_cast<std::size_t>(RowBytes(width));
}

// The header has two bytes for each measure, so width and height must lie within 0 to 65535. Only
// the low four bits of each colour are kept.
std::vector<std::uint8_t> EncodePicture(int width, int height, const std::uint8_t* colours) {
  std::vector<std::uint8_t> picture(PictureBytes(width, height), 0);
  picture[0] = static_cast<std::uint8_t>(width & 0xFF);
  picture[1] = static_cast<std::uint8_t>(width >> 8);
  picture[2] = static_cast<std::uint8_t>(height & 0xFF);
  picture[3] = static_cast<std::uint8_t>(height >> 8);
  const int rowBytes = RowBytes(width);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &picture[4 + static_cast<std::size_t>(y) * 4 * rowBytes];
    for (int x = 0; x < width; ++x) {
      const int colour = colours[y * width + x] & 15;
      for (int plane = 0; plane < 4; ++plane) {
        if (colour & (1 << plane)) row[plane * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return picture;
}

bool DecodePicture(const std::uint8_t* picture, std::size_t size, int& width, int& height,
                   std::vector<std::uint8_t>& colours) {
  if (size < 4) return false;
  width = ReadWord(picture);
  height = ReadWord(picture + 2);
  // The header is not believed until the bytes it promises are there, since the loops below read
  // that many. On this failure width and height are already set while colours is untouched; bytes
  // beyond the promised size are ignored.
  if (size < PictureBytes(width, height)) return false;
  colours.assign(static_cast<std::size_t>(width) * height, 0);
  const int rowBytes = RowBytes(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = picture + 4 + static_cast<std::size_t>(y) * 4 * rowBytes;
    for (int x = 0; x < width; ++x) {
      colours[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(PlaneColour(row, rowBytes, x));
    }
  }
  return true;
}

void PutPicture(int x, int y, const std::uint8_t* picture, std::size_t size, PutAction action) {
  if (picture == nullptr || size < 4) IllegalFunctionCall();
  const int width = ReadWord(picture), height = ReadWord(picture + 2);
  if (size < PictureBytes(width, height)) IllegalFunctionCall();
  // The picture must lie wholly on the screen, as nothing is clipped: the drawing loop indexes the
  // screen and the picture without checks of its own.
  if (x < 0 || y < 0 || x + width > ScreenWidth || y + height > ScreenHeight) IllegalFunctionCall();
  const int rowBytes = RowBytes(width);
  // 15 - k is k with its four bits flipped.
  const std::uint64_t flip = action == PutAction::InvertedCopy ? AllFifteen : 0;
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* row = picture + 4 + static_cast<std::size_t>(r) * 4 * rowBytes;
    std::uint8_t* out = &screen.pixels[y + r][x];
    for (int column = 0; column < rowBytes; ++column) {
      const std::uint64_t colours = EightColours(row, rowBytes, column) ^ flip;
      // The last column may be partly padding: a width of 13 copies 8 bytes and then 5. Copying
      // all 8 would draw over the pixels to the right of the picture.
      std::memcpy(out + 8 * column, &colours, static_cast<std::size_t>(std::min(8, width - 8 * column)));
    }
  }
  detail::MarkChanged();
}

std::vector<std::uint8_t> GetPicture(int x1, int y1, int x2, int y2) {
  // The corners may come in either order and both belong to the picture: 10 and 17 give a width of
  // 8.
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (!detail::OnScreen(left, top) || !detail::OnScreen(right, bottom)) IllegalFunctionCall();
  const int width = right - left + 1, height = bottom - top + 1;
  std::vector<std::uint8_t> colours(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) colours[static_cast<std::size_t>(y) * width + x] = screen.pixels[top + y][left + x];
  }
  return EncodePicture(width, height, colours.data());
}

}  // namespace console
