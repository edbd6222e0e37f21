#include "present/picture_store.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/files/file_access.h"
#include "present/picture_search.h"

PictureStore pictures;

namespace {

// Width and height words that open every picture.
constexpr std::size_t PictureHeaderBytes = 4;

int ReadWord(const std::uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

std::string FolderName(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::weakly_canonical(folder, error);
  return error ? folder : full.string();
}

// The data part of a picture file: the L bytes its header announces, or as many of them as
// the file holds. A header cut short gives nothing. A file that is missing or that cannot be
// read as a plain file stops the run, naming the file, the folder and why.
std::vector<std::uint8_t> ReadDataPart(const std::string& folder, const char* name) {
  const std::string path = (std::filesystem::path(folder) / name).string();
  constexpr std::size_t LongestRead = MemoryImageHeaderBytes + 0xFFFF;  // the most a 16-bit length announces
  std::string file;
  bool more = false;
  console::FileFault fault;
  if (!console::ReadFileBytes(path, LongestRead, console::ReadableKind::RegularFile, file, more, fault)) {
    if (fault.missing) console::FatalStop("File not found", std::string(name) + " (searched in " + FolderName(folder) + ")");
    console::FatalStop("Cannot read picture file", std::string(name) + " in " + FolderName(folder) + " " + fault.reason);
  }
  if (file.size() < MemoryImageHeaderBytes) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(ReadWord(bytes + DataLengthOffset)),
                                                   file.size() - MemoryImageHeaderBytes);
  return std::vector<std::uint8_t>(bytes + MemoryImageHeaderBytes, bytes + MemoryImageHeaderBytes + length);
}

// True when the bytes at hand hold a whole picture with pixels that a slot of this capacity
// can take. A stride of zeros (width 0) is padding where the art has no picture.
bool HoldsPictureFor(const std::uint8_t* picture, std::size_t available, std::size_t capacity) {
  if (available < PictureHeaderBytes) return false;
  const int width = ReadWord(picture), height = ReadWord(picture + 2);
  if (width == 0 || height == 0) return false;
  const std::size_t size = console::PictureBytes(width, height);
  return size <= capacity && size <= available;
}

template <std::size_t SlotBytes, std::size_t Slots>
void EmptyBank(PictureBankOf<SlotBytes, Slots>& bank) {
  for (auto& slot : bank.bytes) slot.fill(0);
  bank.filled.fill(false);
}

// Copies the picture into the slot, with whatever padding behind it the slot has room for.
template <std::size_t SlotBytes, std::size_t Slots>
void FillSlot(PictureBankOf<SlotBytes, Slots>& bank, int slot, const std::uint8_t* picture,
              std::size_t available) {
  if (!HoldsPictureFor(picture, available, SlotBytes)) return;
  std::copy_n(picture, std::min(available, SlotBytes), bank.bytes[slot].begin());
  bank.filled[slot] = true;
}

// Picture k of the file (from 0) begins at k * stride and fills slot firstSlot + k; the file
// fills no slot past lastSlot, whatever its length.
template <std::size_t SlotBytes, std::size_t Slots>
void LoadPictureFile(PictureBankOf<SlotBytes, Slots>& bank, const std::string& folder, const PictureFileLayout& file) {
  const std::vector<std::uint8_t> data = ReadDataPart(folder, file.name);
  for (int slot = file.firstSlot; slot <= file.lastSlot; ++slot) {
    const std::size_t start = static_cast<std::size_t>(slot - file.firstSlot) * file.stride;
    if (start >= data.size()) return;
    FillSlot(bank, slot, &data[start], std::min(file.stride, data.size() - start));
  }
}

// Runs the action on the bank the file fills.
template <typename Action>
void WithBankOf(const PictureFileLayout& file, Action action) {
  switch (file.bank) {
    case PictureBank::Pictures: action(pictures.pictureBank); return;
    case PictureBank::Figures: action(pictures.figureBank); return;
    case PictureBank::Glyphs: action(pictures.glyphBank); return;
  }
}

template <std::size_t SlotBytes, std::size_t Slots>
void PutSlot(const PictureBankOf<SlotBytes, Slots>& bank, int slot, int x, int y,
             console::PutAction action) {
  if (slot < 0 || slot >= static_cast<int>(Slots)) console::IllegalFunctionCall();
  if (!bank.filled[slot]) return;
  console::PutPicture(x, y, bank.bytes[slot].data(), SlotBytes, action);
}

// The largest picture each bank's places on the screen have room for: the selection frame
// runs round a picture, a figure stands inside the RoomBox, a glyph fills one text cell.
PictureSize RoomOf(PictureBank bank) {
  constexpr PictureSize PictureBankRoom{72, PictureHeight};
  return bank == PictureBank::Pictures ? PictureBankRoom : PictureSizeOf(bank);
}

template <std::size_t SlotBytes, std::size_t Slots>
void RequireSlots(const PictureBankOf<SlotBytes, Slots>& bank, const PictureFileLayout& file,
                  const std::string& folder) {
  const char* name = file.name;
  const PictureSize room = RoomOf(file.bank);
  for (int slot = file.firstSlot; slot <= file.lastSlot; ++slot) {
    const std::string number = std::to_string(slot - file.firstSlot + 1);  // counted within the file
    const std::string folderName = " (in " + FolderName(folder) + ")";
    if (!bank.filled[slot]) console::FatalStop("Bad picture file", name + (" lacks picture " + number) + folderName);
    const int width = ReadWord(&bank.bytes[slot][0]), height = ReadWord(&bank.bytes[slot][2]);
    if (width > room.width || height > room.height) {
      console::FatalStop("Bad picture file", name + (" holds picture " + number + " of " + std::to_string(width) +
                                                    " x " + std::to_string(height) + ", larger than " +
                                                    std::to_string(room.width) + " x " + std::to_string(room.height)) +
                                                 folderName);
    }
  }
}

}  // namespace

void LoadPictures() {
  const std::string folder = FindPictureFolder(PictureFolders(PlacesOfThisRun()));
  LoadPicturesFrom(folder);
  RequireWholePictureSet(folder);
}

void RequireWholePictureSet(const std::string& folder) {
  for (const PictureFileLayout& file : PictureFiles) {
    WithBankOf(file, [&](const auto& bank) { RequireSlots(bank, file, folder); });
  }
}

void LoadPicturesFrom(const std::string& folder) {
  EmptyBank(pictures.pictureBank);
  EmptyBank(pictures.figureBank);
  EmptyBank(pictures.glyphBank);
  for (const PictureFileLayout& file : PictureFiles) {
    WithBankOf(file, [&](auto& bank) { LoadPictureFile(bank, folder, file); });
  }
  // Nothing has been drawn yet, so the top-left cell is the blank glyph: 8 x 16 of colour 0.
  const std::vector<std::uint8_t> blank = console::GetPicture(0, 0, 7, 15);
  FillSlot(pictures.glyphBank, BlankGlyph, blank.data(), blank.size());
}

void DrawPicture(int x, int y, int n) {
  if (n < 1 || n > PictureCount) console::IllegalFunctionCall();
  // A negative x is the game's way of asking for the inverted picture at -x.
  if (x < 0) {
    PutSlot(pictures.pictureBank, n, -x, y, console::PutAction::InvertedCopy);
  } else {
    PutSlot(pictures.pictureBank, n, x, y, console::PutAction::Copy);
  }
}

void PutFigure(int slot, int x, int y) {
  if (slot < 1 || slot > FigureCount) console::IllegalFunctionCall();
  PutSlot(pictures.figureBank, slot, x, y, console::PutAction::Copy);
}

void PutGlyph(int slot, int x, int y) { PutSlot(pictures.glyphBank, slot, x, y, console::PutAction::Copy); }
