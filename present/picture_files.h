// The layout of the five picture files: which file fills which slots of which bank, at what
// stride, and how large each kind of picture is. The loader reads by it and the picture tool
// packs by it, so the two cannot drift apart.
//
// A picture file is a memory image: byte 0xFD, segment and offset (2 bytes each, ignored),
// the data length L (unsigned 16-bit little-endian), then L bytes: pictures at fixed strides,
// one stride per slot from the first slot the file fills.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint8_t MemoryImageMarker = 0xFD;
constexpr std::size_t MemoryImageHeaderBytes = 7;
constexpr std::size_t DataLengthOffset = 5;  // of the 16-bit data length L in the header

// The three banks the files fill, and the pictures each holds.
enum class PictureBank { Pictures, Figures, Glyphs };

constexpr int PictureCount = 39;  // PictureBank slots 1..39
constexpr int FigureCount = 2;    // FigureBank slots 1..2
constexpr int GlyphCount = 41;    // GlyphBank slots 1..41; slot 0 is the blank
constexpr int FirstSecondFilePicture = 28;

constexpr int PictureWidth = 69;
constexpr int PictureHeight = 58;
constexpr int FigureWidth = 16;
constexpr int FigureHeight = 16;
constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;

// The most bytes of one picture in the stored form (console::PictureBytes) a slot takes.
constexpr std::size_t PictureSlotBytes = 2092;
constexpr std::size_t FigureSlotBytes = 196;
constexpr std::size_t GlyphSlotBytes = 132;
// The distance between two pictures of a file. A file of one slot (a figure file) holds its
// picture and nothing after it, and is read as far as the slot holds.
constexpr std::size_t PictureStride = 2094;
constexpr std::size_t FigureStride = FigureSlotBytes;
constexpr std::size_t GlyphStride = 134;

// The five picture files, in the order they are loaded.
constexpr const char* FirstPictureFile = "PLAATJES.ZV";   // pictures 1..27
constexpr const char* SecondPictureFile = "PLAATJE2.ZV";  // pictures 28..39
constexpr const char* Player1FigureFile = "POP1.ZV";
constexpr const char* Player2FigureFile = "POP2.ZV";
constexpr const char* GlyphFile = "CHARSET.ZV";

// A file fills slots firstSlot..lastSlot of its bank, picture k (from 0) at data offset
// k * stride.
struct PictureFileLayout {
  const char* name;
  PictureBank bank;
  int firstSlot;
  int lastSlot;
  std::size_t stride;
};

constexpr PictureFileLayout PictureFiles[] = {
    {FirstPictureFile, PictureBank::Pictures, 1, FirstSecondFilePicture - 1, PictureStride},
    {SecondPictureFile, PictureBank::Pictures, FirstSecondFilePicture, PictureCount, PictureStride},
    {Player1FigureFile, PictureBank::Figures, 1, 1, FigureStride},
    {Player2FigureFile, PictureBank::Figures, 2, 2, FigureStride},
    {GlyphFile, PictureBank::Glyphs, 1, GlyphCount, GlyphStride},
};
constexpr const char* PictureFileNames[] = {FirstPictureFile, SecondPictureFile, Player1FigureFile,
                                            Player2FigureFile, GlyphFile};

// The size every picture of a bank is drawn at.
struct PictureSize {
  int width;
  int height;
};

constexpr PictureSize PictureSizeOf(PictureBank bank) {
  switch (bank) {
    case PictureBank::Pictures: return {PictureWidth, PictureHeight};
    case PictureBank::Figures: return {FigureWidth, FigureHeight};
    case PictureBank::Glyphs: break;
  }
  return {GlyphWidth, GlyphHeight};
}
