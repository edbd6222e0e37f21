// Any bytes as one of the five picture files, the other four well formed or missing.
//
// Input: byte 0 picks the file (0 PLAATJES.ZV ... 4 CHARSET.ZV, modulo 5); byte 1, when its
// top bit is set, names in its low five bits the other files that are missing; the rest is
// the file. What must hold whatever the bytes:
//   - a missing file stops the load with status 1 naming it; a file that is there either
//     loads or stops the load the same way, naming it;
//   - every filled slot holds a whole picture with pixels that fits the slot, and it is the
//     picture at that slot's stride in the file's data part; every empty slot is all zeros;
//   - the slots of the other files hold exactly what those files give on their own, and
//     the blank glyph is 8 x 16 of colour 0;
//   - a filled slot whose picture fits on the screen draws there as stored, and a picture of
//     the PictureBank also inverted.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

#include "console/backend.h"
#include "console/console.h"
#include "fuzz_check.h"
#include "present/picture_store.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t HeaderBytes = MemoryImageHeaderBytes;

// The files in the order the loader reads them.
enum FileIndex { FirstPictures, SecondPictures, Figure1, Figure2, Glyphs, FileCount };
static_assert(std::size(PictureFiles) == FileCount);

struct FileLayout {
  const char* name;
  int firstSlot, lastSlot;
  std::size_t stride;
  int width, height;  // of the well-formed file's pictures
};

constexpr FileLayout LayoutOf(const PictureFileLayout& file) {
  const PictureSize size = PictureSizeOf(file.bank);
  return {file.name, file.firstSlot, file.lastSlot, file.stride, size.width, size.height};
}

constexpr std::array<FileLayout, FileCount> Files = {{
    LayoutOf(PictureFiles[FirstPictures]),
    LayoutOf(PictureFiles[SecondPictures]),
    LayoutOf(PictureFiles[Figure1]),
    LayoutOf(PictureFiles[Figure2]),
    LayoutOf(PictureFiles[Glyphs]),
}};

int Word(const std::uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

// A well-formed file: a picture of the game's size per slot, each with its own pattern, and
// junk in the padding behind it.
Bytes WellFormedFile(const FileLayout& layout) {
  const int count = layout.lastSlot - layout.firstSlot + 1;
  Bytes data(static_cast<std::size_t>(count) * layout.stride, 0xA5);
  for (int k = 0; k < count; ++k) {
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(layout.width) * layout.height);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>((i + 7 * k + layout.firstSlot) % 16);
    const Bytes picture = console::EncodePicture(layout.width, layout.height, colours.data());
    std::copy(picture.begin(), picture.end(), data.begin() + static_cast<long>(k * layout.stride));
  }
  if (layout.stride == FigureSlotBytes) data.resize(console::PictureBytes(layout.width, layout.height));
  Bytes file(HeaderBytes + data.size());
  const std::uint8_t header[HeaderBytes] = {0xFD, 0, 0xA0, 0, 0, static_cast<std::uint8_t>(data.size() & 0xFF),
                                            static_cast<std::uint8_t>(data.size() >> 8)};
  std::copy(header, header + HeaderBytes, file.begin());
  std::copy(data.begin(), data.end(), file.begin() + HeaderBytes);
  return file;
}

// The bank a file fills, as raw slot views.
struct SlotView {
  const std::uint8_t* bytes;
  std::size_t capacity;
  bool filled;
};

SlotView SlotOf(FileIndex file, int slot) {
  switch (file) {
    case FirstPictures:
    case SecondPictures:
      return {pictures.pictureBank.bytes[slot].data(), PictureSlotBytes, pictures.pictureBank.filled[slot]};
    case Figure1:
    case Figure2:
      return {pictures.figureBank.bytes[slot].data(), FigureSlotBytes, pictures.figureBank.filled[slot]};
    default:
      return {pictures.glyphBank.bytes[slot].data(), GlyphSlotBytes, pictures.glyphBank.filled[slot]};
  }
}

struct Folder {
  std::string path;
  std::array<bool, FileCount> wellFormed{};  // the file on disk is the well-formed one
  std::array<Bytes, FileCount> files;
  PictureStore reference;                    // the store loaded from the five well-formed files
};

Folder& TheFolder() {
  static Folder* folder = [] {
    auto* made = new Folder;
    std::string pattern = (std::filesystem::temp_directory_path() / "snorvels-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "a temporary folder");
    made->path = pattern;
    for (int f = 0; f < FileCount; ++f) made->files[f] = WellFormedFile(Files[f]);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(TheFolder().path, ignored);
    });
    return made;
  }();
  return *folder;
}

void WriteFile(const Folder& folder, FileIndex file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(std::filesystem::path(folder.path) / Files[file].name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  FUZZ_CHECK(static_cast<bool>(out.flush()), "writing a picture file");
}

void PlaceWellFormed(Folder& folder, FileIndex file) {
  if (folder.wellFormed[file]) return;
  WriteFile(folder, file, folder.files[file].data(), folder.files[file].size());
  folder.wellFormed[file] = true;
}

struct LoadOutcome {
  int status = 0;
  std::string errors;  // what the load wrote on standard error
};

// Loads the folder under a fresh headless console, as a run would at its start.
LoadOutcome LoadFolder(const Folder& folder) {
  FuzzConsole console;
  CapturedErrors errors;
  LoadOutcome outcome;
  try {
    LoadPicturesFrom(folder.path);
  } catch (const console::ProgramEnd& end) {
    outcome.status = end.status;
  }
  outcome.errors = errors.Text();
  return outcome;
}

void MakeReference(Folder& folder) {
  static bool made = false;
  if (made) return;
  for (int f = 0; f < FileCount; ++f) PlaceWellFormed(folder, static_cast<FileIndex>(f));
  FUZZ_CHECK(LoadFolder(folder).status == 0, "the well-formed files load");
  folder.reference = pictures;
  made = true;
}

// The data part as the header announces it, cut at the end of the file.
Bytes DataPart(const std::uint8_t* file, std::size_t size) {
  if (size < HeaderBytes) return {};
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(Word(file + 5)), size - HeaderBytes);
  return Bytes(file + HeaderBytes, file + HeaderBytes + length);
}

void CheckFuzzedSlots(FileIndex file, const Bytes& data) {
  const FileLayout& layout = Files[file];
  for (int slot = layout.firstSlot; slot <= layout.lastSlot; ++slot) {
    const SlotView view = SlotOf(file, slot);
    const std::size_t start = static_cast<std::size_t>(slot - layout.firstSlot) * layout.stride;
    const std::size_t available = start < data.size() ? std::min(layout.stride, data.size() - start) : 0;
    const std::uint8_t* source = available > 0 ? &data[start] : nullptr;
    bool holdsPicture = false;
    if (available >= 4) {
      const int width = Word(source), height = Word(source + 2);
      const std::size_t bytes = console::PictureBytes(width, height);
      holdsPicture = width > 0 && height > 0 && bytes <= view.capacity && bytes <= available;
    }
    FUZZ_CHECK(view.filled == holdsPicture, "a slot is filled exactly when its stride holds a picture that fits it");
    if (!view.filled) {
      FUZZ_CHECK(std::all_of(view.bytes, view.bytes + view.capacity, [](std::uint8_t b) { return b == 0; }),
                 "an empty slot holds zeros");
      continue;
    }
    const std::size_t copied = std::min(available, view.capacity);
    FUZZ_CHECK(std::equal(source, source + copied, view.bytes), "a slot holds the bytes of its stride");
    FUZZ_CHECK(std::all_of(view.bytes + copied, view.bytes + view.capacity, [](std::uint8_t b) { return b == 0; }),
               "behind a short stride the slot stays zero");
  }
}

void CheckOtherSlots(FileIndex file, const PictureStore& reference) {
  const auto sameSlot = [](const auto& now, const auto& before, int slot) {
    return now.filled[slot] == before.filled[slot] && now.bytes[slot] == before.bytes[slot];
  };
  for (int n = 1; n <= PictureCount; ++n) {
    const bool fuzzed = (file == FirstPictures && n < FirstSecondFilePicture) ||
                        (file == SecondPictures && n >= FirstSecondFilePicture);
    if (!fuzzed) FUZZ_CHECK(sameSlot(pictures.pictureBank, reference.pictureBank, n), "another file's picture slot");
  }
  for (int slot = 1; slot <= FigureCount; ++slot) {
    const bool fuzzed = (file == Figure1 && slot == 1) || (file == Figure2 && slot == 2);
    if (!fuzzed) FUZZ_CHECK(sameSlot(pictures.figureBank, reference.figureBank, slot), "another file's figure slot");
  }
  if (file != Glyphs) {
    for (int slot = 1; slot <= GlyphCount; ++slot) {
      FUZZ_CHECK(sameSlot(pictures.glyphBank, reference.glyphBank, slot), "another file's glyph slot");
    }
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> colours;
  FUZZ_CHECK(pictures.glyphBank.filled[0], "the blank glyph is filled");
  FUZZ_CHECK(console::DecodePicture(pictures.glyphBank.bytes[0].data(), GlyphSlotBytes, width, height, colours),
             "the blank glyph decodes");
  FUZZ_CHECK(width == 8 && height == 16, "the blank glyph is 8 x 16");
  FUZZ_CHECK(std::all_of(colours.begin(), colours.end(), [](std::uint8_t c) { return c == 0; }),
             "the blank glyph is colour 0");
}

// Draws the slot with its corner at (x, 0); a picture of the PictureBank also inverted.
void DrawSlot(FileIndex file, int slot, int x, bool inverted) {
  switch (file) {
    case FirstPictures:
    case SecondPictures: DrawPicture(inverted ? -x : x, 0, slot); break;
    case Figure1:
    case Figure2: PutFigure(slot, x, 0); break;
    default: PutGlyph(slot, x, 0); break;
  }
}

bool ShowsAt(int left, int width, int height, const std::vector<std::uint8_t>& colours, bool inverted) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int stored = colours[static_cast<std::size_t>(y) * width + x];
      if (console::PixelAt(left + x, y) != (inverted ? 15 - stored : stored)) return false;
    }
  }
  return true;
}

void CheckDrawing(FileIndex file) {
  const FileLayout& layout = Files[file];
  const bool invertible = file == FirstPictures || file == SecondPictures;
  for (int slot = layout.firstSlot; slot <= layout.lastSlot; ++slot) {
    const SlotView view = SlotOf(file, slot);
    if (!view.filled) continue;
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    FUZZ_CHECK(console::DecodePicture(view.bytes, view.capacity, width, height, colours), "a filled slot decodes");
    if (width >= console::ScreenWidth || height > console::ScreenHeight) continue;
    FuzzConsole console;
    try {
      DrawSlot(file, slot, 0, false);
      FUZZ_CHECK(ShowsAt(0, width, height, colours, false), "the screen shows the picture as stored");
      if (invertible) {
        DrawSlot(file, slot, 1, true);
        FUZZ_CHECK(ShowsAt(1, width, height, colours, true), "a negative x shows the picture inverted");
      }
    } catch (const console::ProgramEnd&) {
      FUZZ_CHECK(false, "a picture that fits on the screen draws without a stop");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Folder& folder = TheFolder();
  MakeReference(folder);
  const auto file = static_cast<FileIndex>(data[0] % FileCount);
  const int missing = (data[1] & 0x80) != 0 ? (data[1] & 0x1F) & ~(1 << file) : 0;
  const std::uint8_t* bytes = data + 2;
  const std::size_t length = size - 2;

  WriteFile(folder, file, bytes, length);
  folder.wellFormed[file] = false;
  for (int f = 0; f < FileCount; ++f) {
    if (f == file) continue;
    if ((missing & (1 << f)) != 0) {
      std::filesystem::remove(std::filesystem::path(folder.path) / Files[f].name);
      folder.wellFormed[f] = false;
    } else {
      PlaceWellFormed(folder, static_cast<FileIndex>(f));
    }
  }

  const LoadOutcome outcome = LoadFolder(folder);
  if (missing != 0) {
    int first = 0;
    while ((missing & (1 << first)) == 0) ++first;
    // The files load in the order of the table, so a bad file read before the first
    // missing one may be what stops the load.
    const bool namesMissing = outcome.errors.find(Files[first].name) != std::string::npos;
    const bool namesEarlierBadFile = file < first && outcome.errors.find(Files[file].name) != std::string::npos;
    FUZZ_CHECK(outcome.status == 1, "a missing file stops the load with status 1");
    FUZZ_CHECK(namesMissing || namesEarlierBadFile, "the stop names the first file missing");
    return 0;
  }
  // Whether a file that is there but holds no usable picture stops the run is the loader's
  // choice; a stop must name the file.
  if (outcome.status != 0) {
    FUZZ_CHECK(outcome.status == 1, "a bad file is a fatal stop");
    FUZZ_CHECK(outcome.errors.find(Files[file].name) != std::string::npos, "the stop names the file");
    return 0;
  }
  CheckFuzzedSlots(file, DataPart(bytes, length));
  CheckOtherSlots(file, folder.reference);
  CheckDrawing(file);
  return 0;
}
