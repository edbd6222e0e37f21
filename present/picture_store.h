// The pictures of the five picture files, loaded once at start-up, and drawing them.
//
// A picture file is a memory image: byte 0xFD, segment and offset (2 bytes each, ignored),
// the data length L (unsigned 16-bit little-endian), then L bytes: pictures at fixed strides,
// one stride per slot from the first slot the file fills.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The five picture files, in the order they are loaded.
constexpr const char* FirstPictureFile = "PLAATJES.ZV";   // pictures 1..27
constexpr const char* SecondPictureFile = "PLAATJE2.ZV";  // pictures 28..39
constexpr const char* Player1FigureFile = "POP1.ZV";
constexpr const char* Player2FigureFile = "POP2.ZV";
constexpr const char* GlyphFile = "CHARSET.ZV";
constexpr const char* PictureFileNames[] = {FirstPictureFile, SecondPictureFile, Player1FigureFile,
                                            Player2FigureFile, GlyphFile};

constexpr int PictureCount = 39;        // PictureBank slots 1..39
constexpr int FirstSecondFilePicture = 28;
constexpr int FigureCount = 2;          // FigureBank slots 1..2
constexpr int GlyphCount = 41;          // GlyphBank slots 1..41; slot 0 is the blank
constexpr std::size_t PictureSlotBytes = 2092;
constexpr std::size_t FigureSlotBytes = 196;
constexpr std::size_t GlyphSlotBytes = 132;
constexpr std::size_t PictureStride = 2094;
constexpr std::size_t GlyphStride = 134;
constexpr int PictureWidth = 69;
constexpr int PictureHeight = 58;

// The picture catalogue: picture n + 5 shows ItemId n.
constexpr int ItemPicture(int itemId) { return itemId + 5; }
constexpr int RowdellPortrait = 1;      // player 1 on the ground floor
constexpr int BlankoPortrait = 2;       // player 2 on the ground floor
constexpr int EmptyFixturePicture = 4;  // a FixtureSlot with nothing in it
constexpr int NothingPicture = ItemPicture(0);

template <std::size_t SlotBytes, std::size_t Slots>
struct PictureBankOf {
  std::array<std::array<std::uint8_t, SlotBytes>, Slots> bytes{};
  std::array<bool, Slots> filled{};  // a slot never filled is never drawn
};

struct PictureStore {
  PictureBankOf<PictureSlotBytes, PictureCount + 1> pictureBank;
  PictureBankOf<FigureSlotBytes, FigureCount + 1> figureBank;
  PictureBankOf<GlyphSlotBytes, GlyphCount + 1> glyphBank;
};

extern PictureStore pictures;

// Reads "PLAATJES.ZV" (pictures 1..27), "PLAATJE2.ZV" (28..39), "POP1.ZV", "POP2.ZV" and
// "CHARSET.ZV" from the first folder of the search (present/picture_search.h) that holds
// them all, then takes glyph 0 from the still-empty screen and checks the set is whole.
// When no folder holds them the run stops with "File not found" and every folder searched.
void LoadPictures();
// The same from any folder. The store is emptied first, and each file fills only its own
// slots: a picture that is cut short, has no pixels or is too large for its slot leaves the
// slot empty, and a data part longer than the file's slots is read no further.
void LoadPicturesFrom(const std::string& folder);
// Stops the run with "Bad picture file" and the file's name unless every picture, figure
// and glyph is there and no larger than its place on the screen has room for.
void RequireWholePictureSet(const std::string& folder);

// Every draw below draws nothing for a slot that was never filled.
// Draws PictureBank picture n (1..39, else "Illegal function call") with its top-left
// corner at (x, y); a negative x draws it at (-x, y) with inverted colours.
void DrawPicture(int x, int y, int n);
// Draws FigureBank figure 1 or 2 as stored (else "Illegal function call").
void PutFigure(int slot, int x, int y);
// Draws GlyphBank glyph 0..41 as stored (else "Illegal function call").
void PutGlyph(int slot, int x, int y);
