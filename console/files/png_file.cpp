/*
 * Encodes the screen as a PNG in memory with libpng, then writes it out in one go. AppendToString
 * collects libpng's output in the string that ScreenPng returns. libpng's errors arrive by longjmp
 * and leave ScreenPng as std::bad_alloc, so running out of memory reaches the caller as an
 * exception, while a file fault gives false.
 */
#include "console/files/png_file.h"

#include <png.h>

#include <new>

#include "console/console.h"
#include "console/files/file_access.h"

namespace console {

namespace {

// No exception may pass through libpng's C frames; running out of memory is its error.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  try {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

// Without a flush function libpng would use its own, which treats the io pointer as a FILE*.
void NothingToFlush(png_structp) {}

}  // namespace

std::string ScreenPng(const std::uint8_t* pixels) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, &info);
    throw std::bad_alloc();
  }
  // Must stand before the encoding calls, since png_error jumps back here.
  if (setjmp(png_jmpbuf(png)) != 0) {
    // Encoding into memory fails only when memory runs out.
    png_destroy_write_struct(&png, &info);
    throw std::bad_alloc();
  }
  png_set_write_fn(png, &bytes, AppendToString, NothingToFlush);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Entries keep the order of the colour numbers, so pixels go in unchanged, one byte each.
  png_color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {Palette[i].red, Palette[i].green, Palette[i].blue};
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < ScreenHeight; ++y) {
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * ScreenWidth));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

bool WriteScreenPng(const std::string& path, const std::uint8_t* pixels) {
  FileFault fault;
  // Encoding comes first, so if it throws, an existing file is untouched.
  return WriteWholeFile(path, ScreenPng(pixels), fault);
}

}  // namespace console
