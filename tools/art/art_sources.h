// The art sources: one text file per picture, figure or glyph, in the art folder's
// pictures/, figures/ and glyphs/ folders, each file name starting with the art's number.
//
// A source is text: lines starting with "#" are comments, every other non-empty line is one
// pixel row of hex digits, one digit per pixel, each the colour number of that pixel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "present/picture_files.h"
#include "tools/art/faults.h"

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> colours;  // colour numbers, row by row
};

// ---- the kinds of art ---------------------------------------------------------------------

struct ArtKind {
  PictureBank bank;    // the bank of the picture files this art fills
  const char* folder;  // below the art folder
  const char* noun;
  const char* plural;
  int width;
  int height;
  int highest;  // numbers run from 1 to here
};

extern const ArtKind Pictures;
extern const ArtKind Figures;
extern const ArtKind Glyphs;
extern const ArtKind* const ArtKinds[3];

const ArtKind& ArtKindOf(PictureBank bank);

// All art of one kind that the art folder holds, by number.
struct ArtShelf {
  const ArtKind* kind;
  std::map<int, Image> images;
};
using ArtSet = std::vector<ArtShelf>;  // one shelf per kind, in the order of ArtKinds

const ArtShelf& ShelfOf(const ArtSet& art, const ArtKind& kind);

// ---- reading ------------------------------------------------------------------------------

// The size a source must have. A width or height of 0 is taken from the file itself: the
// first pixel row sets the width, the number of rows the height.
struct Shape {
  int width;
  int height;
  std::string what;  // "a glyph", for the fault reports
};

Shape ShapeOf(const ArtKind& kind);

std::optional<Image> ReadArtSource(const std::filesystem::path& path, const Shape& shape, Faults& allFaults);
// Every source of the art folder; a source with faults is left out and its faults added.
ArtSet ReadArt(const std::filesystem::path& artFolder, Faults& faults);
// Art still being drawn must not break the build: its slots stay empty, with a warning.
void WarnAboutMissingArt(const ArtSet& art);

// The number a file name starts with ("07-lamp.txt" is 7); -1 when it starts otherwise.
int LeadingNumber(const std::string& name);
// The kind a source is drawn for, told by the folder it lies in; none for another folder.
const ArtKind* KindOfFolder(const std::filesystem::path& source);

// ---- writing ------------------------------------------------------------------------------

// The comment lines an existing source starts with, so that a rewrite keeps its description.
std::vector<std::string> LeadingComments(const std::filesystem::path& path);
bool WriteArtSource(const std::filesystem::path& path, const std::vector<std::string>& comments, const Image& image);
