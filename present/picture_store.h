// The pictures of the five picture files, loaded once at start-up, and drawing them. The
// files' layout is present/picture_files.h, what their slots show present/picture_names.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "present/picture_files.h"
#include "present/picture_names.h"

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
