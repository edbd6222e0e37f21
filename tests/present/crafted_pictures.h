// Small picture files written by a test into a folder of its own, and checks of what a
// picture left on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_folder.h"

using Bytes = std::vector<std::uint8_t>;

// A picture whose pixels tell it apart from every other number: a diagonal colour pattern
// shifted by the number, with the number's bits in the first pixels of the top row. The
// bottom pixel row of a picture 16 high stays colour 0, like the game's glyphs, whose last row
// the text of the row below covers.
Bytes CraftedPicture(int number, int width, int height);
// The crafted art at the sizes of the game: pictures 69 x 58, figures 16 x 16, glyphs 8 x 16.
Bytes GamePicture(int number);
Bytes GameFigure(int slot);
Bytes GameGlyph(int slot);

// A data part holding the pictures at a fixed stride; the padding behind each picture is
// filled with junk, so that a loader reading it would show it. A picture longer than the
// stride runs on into the next one's stride, which the next picture then overwrites.
Bytes StridedData(const std::vector<Bytes>& list, std::size_t stride);
// A whole picture file: marker, segment, offset, the length L (the data size unless given),
// then the data.
Bytes PictureFile(const Bytes& data, std::optional<std::size_t> announcedLength = std::nullopt);

// A temporary folder of picture files, removed with everything in it when the object goes.
class PictureFolder {
 public:
  PictureFolder();
  const std::string& path() const { return path_; }
  void Write(std::string_view name, const Bytes& fileBytes) const;
  void Remove(std::string_view name) const;
  // The five files, full, with the crafted art of the game's sizes.
  void WriteGameFiles() const;

 private:
  TestFolder folder_;  // first, so it exists before path_ is taken from it
  std::string path_;
};

// Loads the crafted game files into the store; slot n then holds GamePicture(n) and so on.
void LoadCraftedPictures();

// Whether the screen shows the picture with its top-left corner at (x, y), as stored or
// with every colour c shown as 15 - c.
testing::AssertionResult ShowsPicture(const Bytes& picture, int x, int y, bool inverted = false);
// Whether every pixel of the rectangle has this colour.
testing::AssertionResult AreaHasColour(int x, int y, int width, int height, int colour);
