#include "tools/art/picture_packing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "present/picture_files.h"
#include "tools/art/art_sources.h"
#include "tools/art/faults.h"

namespace fs = std::filesystem;

namespace {

// The pictures the file's slots hold, each at its stride, up to the last picture present; a
// missing picture leaves its stride zero, which the loader reads as a picture of width 0. A
// file of one slot holds its picture and nothing after it.
std::vector<std::uint8_t> DataPart(const PictureFileLayout& file, const ArtShelf& shelf) {
  std::vector<std::uint8_t> data;
  for (int number = file.firstSlot; number <= file.lastSlot; ++number) {
    const auto found = shelf.images.find(number);
    if (found == shelf.images.end()) continue;
    const Image& image = found->second;
    const auto picture = console::EncodePicture(image.width, image.height, image.colours.data());
    const std::size_t stride = file.firstSlot == file.lastSlot ? picture.size() : file.stride;
    const std::size_t offset = static_cast<std::size_t>(number - file.firstSlot) * stride;
    data.resize(offset + stride, 0);
    std::copy(picture.begin(), picture.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return data;
}

// Marker, segment and offset of the saved memory (both 0), length, then the data.
std::vector<std::uint8_t> MemoryImage(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes(MemoryImageHeaderBytes + data.size(), 0);
  bytes[0] = MemoryImageMarker;
  bytes[DataLengthOffset] = static_cast<std::uint8_t>(data.size() & 0xFF);
  bytes[DataLengthOffset + 1] = static_cast<std::uint8_t>(data.size() >> 8);
  std::copy(data.begin(), data.end(), bytes.begin() + MemoryImageHeaderBytes);
  return bytes;
}

}  // namespace

int Pack(const fs::path& artFolder, const fs::path& outFolder) {
  Faults faults;
  const ArtSet art = ReadArt(artFolder, faults);
  if (ReportFaults(faults)) return ExitFault;
  WarnAboutMissingArt(art);
  std::error_code error;
  fs::create_directories(outFolder, error);
  bool written = true;
  for (const PictureFileLayout& file : PictureFiles) {
    const ArtShelf& shelf = ShelfOf(art, ArtKindOf(file.bank));
    written = WriteBytes(outFolder / file.name, MemoryImage(DataPart(file, shelf))) && written;
  }
  return written ? 0 : ExitFault;
}
