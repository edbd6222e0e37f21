// The story screen, laid out as an entrance ticket, as it stands while it waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "console/cp437.h"
#include "intro_run.h"
#include "present/picture_store.h"
#include "screens/story_screen.h"
#include "support/headless.h"
#include "game/play_state.h"

using console::Green, console::Red, console::DarkGrey, console::LightRed, console::Yellow;

namespace {

// A stretch of text in one colour. Pieces of a line join without a gap, so the spaces between them
// belong to the texts.
struct Piece {
  int colour;
  const char* text;
};
// Row and column give the cell of the first character, counted from 1.
struct Line {
  int row, column;
  std::vector<Piece> pieces;
};

const Line StoryLines[] = {
    {4, 13, {{Red, "Welkom in de "}, {Yellow, "arena van de Intergalactische Raad"}, {Red, "."}}},
    {6, 4, {{Red, "Vandaag de strijd tussen een snorvelleider en zijn gevangennemer."}}},
    {7, 5, {{Red, "De snorvel staat bekend onder de naam "}, {LightRed, "Blanko"}, {Red, ", die hij te danken"}}},
    {8, 8, {{Red, "heeft aan een pijnlijk ongelukje met een zeer sterk zuur."}}},
    {9, 5, {{Red, "De ander is "}, {LightRed, "Rowdell McGorrin"}, {Red, ", een premiejager van planeet Aarde,"}}},
    {10, 19, {{Red, "en daar de plaatselijke snorvel-expert."}}},
    {11, 3, {{Red, "Ze worden samen geplaatst in een gebouw van vier hoogten, namelijk :"}}},
    {12, 25, {{Green, "1 : een onderwater-gedeelte;"}}},
    {13, 25, {{Green, "2 : een kelder;"}}},
    {14, 25, {{Green, "3 : een begane grond, en"}}},
    {15, 25, {{Green, "4 : een Hi-Tech eerste verdieping."}}},
    {16, 3, {{Red, "Degene die het overleeft, is de winnaar."}}},
    {18, 3, {{Red, "Ze zijn niet alleen, er zitten nog wat mensen, snorvels, troubles en"}}},
    {19, 3, {{Red, "zelfs nog wat tip's in de doolhoven, die nog niet uitgevochten zijn."}}},
    {20, 3, {{Red, "Het belooft weer een spannende strijd te worden !"}}},
    {22, 3, {{Red, "Entree ƒ15,- , consumpties ƒ4,- p/s. Plattegronden ƒ7,-, verkrijgbaar bij"}}},
    {23, 3, {{Red, "de ingang. Hulp aan de strijdenden is verboden. Veel plezier."}}},
};

// Rows between the first and last text rows that have no entry in StoryLines.
constexpr int EmptyRows[] = {5, 17, 21};

// Inside the frame's blocks: the pixels that the grey Paint must not reach.
constexpr int InsideLeft = 8, InsideRight = 623, InsideTop = 32, InsideBottom = 375;

// A picture's number in the picture bank and the pixel position of its top left corner.
struct Portrait {
  int n, x, y;
};
constexpr Portrait Portraits[] = {{22, 20, 180}, {RowdellPortrait, 543, 180}};

// The cells of the bitmap-font ticket heading, whose glyphs have colours of their own.
bool InTicketHeading(int x, int y) { return y >= 32 && y <= 48 && x >= 8 * 25 && x < 8 * 50; }

// Decodes the picture straight from the bank, which gives a reference independent of the screen.
// The result holds one colour for each pixel, row after row. EXPECT is used because the ASSERT
// macros cannot stand in a function that returns a value.
std::vector<std::uint8_t> PortraitColours(const Portrait& p, int& width, int& height) {
  std::vector<std::uint8_t> colours;
  EXPECT_TRUE(console::DecodePicture(pictures.pictureBank.bytes[p.n].data(), PictureSlotBytes, width, height, colours));
  return colours;
}

struct Rect {
  int left, top, right, bottom;  // corners included
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

std::vector<Rect> PortraitRects() {
  std::vector<Rect> rects;
  for (const Portrait& p : Portraits) {
    int width = 0, height = 0;
    PortraitColours(p, width, height);
    // The far corners belong to the rectangle, hence the - 1: a picture 10 wide at x 20 ends at x
    // 29.
    rects.push_back({p.x, p.y, p.x + width - 1, p.y + height - 1});
  }
  return rects;
}

// The last column before the frame, or before a portrait that stands in the row right of
// the given column.
int LastFreeColumn(int row, int column, const std::vector<Rect>& portraits) {
  // Column 79 holds the right side of the frame.
  int last = 78;
  for (const Rect& r : portraits) {
    const bool crossesRow = r.top <= 16 * row - 1 && r.bottom >= 16 * row - 16;
    // A portrait left of the given column does not limit the text. For one at x 543 the division
    // gives 67, the last column wholly before it, since column 68 covers pixels 536 to 543.
    if (crossesRow && r.left >= 8 * column - 8) last = std::min(last, r.left / 8);
  }
  return last;
}

class StoryScreen : public testing::Test {
 protected:
  void SetUp() override {
    // The story screen is called directly, so no key is needed to get past the title, and the
    // empty script leaves it standing at its wait.
    ShowUntilWaiting(ShowStory);
  }
};

}  // namespace

TEST_F(StoryScreen, EveryLineStandsAtItsRowAndColumnInItsColours) {
  const std::vector<Rect> portraits = PortraitRects();
  for (const Line& line : StoryLines) {
    SCOPED_TRACE("row " + std::to_string(line.row));
    // The smallest starting column is 3, so this cell lies inside the frame and not on it.
    EXPECT_EQ(CellCharacter(line.row, line.column - 1), ' ') << "the line starts early";
    int column = line.column;
    for (const Piece& piece : line.pieces) {
      const std::string text = console::Cp437(piece.text);
      const int length = static_cast<int>(text.size());
      EXPECT_EQ(CellText(line.row, column, length), text);
      for (int i = 0; i < length; ++i) {
        if (text[i] != ' ') {
          EXPECT_EQ(CellColour(line.row, column + i), piece.colour) << "column " << column + i;
        }
      }
      // Moves to where the next piece must start: in row 4 the first piece has 13 characters from
      // column 13, so the yellow one starts at 26.
      column += length;
    }
    EXPECT_LT(column - 1, 79) << "the line runs into the frame";
    // The column is now one past the text. Row 4 ends at column 60 with no portrait beside it,
    // which leaves 78 - 61 + 1 = 18 cells to be blank.
    const int free = LastFreeColumn(line.row, column, portraits) - column + 1;
    EXPECT_EQ(CellText(line.row, column, free), std::string(free, ' ')) << "after the line";
  }
}

TEST_F(StoryScreen, RowsBetweenTheParagraphsStayEmpty) {
  for (const int row : EmptyRows) EXPECT_EQ(CellText(row, 2, 77), std::string(77, ' ')) << "row " << row;
}

TEST_F(StoryScreen, FlorinIsCodePageCharacter159) {
  // The cast matters where char is signed, because 159 would then compare as -97. Column 10
  // follows from the line's start at 3 plus the seven characters of "Entree ".
  EXPECT_EQ(static_cast<unsigned char>(CellCharacter(22, 10)), 159);
}

TEST_F(StoryScreen, HeadingsAreInTheBitmapFont) {
  EXPECT_EQ(BigCellText(1, 25, 27), "SNORVELS 3 : THE LONG CHASE");
  EXPECT_EQ(BigCellText(3, 26, 25), "TOEGANGSBEWIJS INTERARENA");
}

TEST_F(StoryScreen, FrameStandsInGreyBlocks) {
  const std::string full = console::Cp437("█"), lower = console::Cp437("▄");
  for (int row = 3; row <= 24; ++row) {
    for (const int column : {1, 79}) {
      EXPECT_EQ(CellText(row, column, 1), full) << row << "," << column;
      EXPECT_EQ(CellColour(row, column), DarkGrey) << row << "," << column;
    }
  }
  for (int column = 2; column <= 78; ++column) EXPECT_EQ(CellText(24, column, 1), lower) << "column " << column;
}

TEST_F(StoryScreen, GreyFillsEverythingOutsideTheFrame) {
  for (int y = 0; y < console::ScreenHeight; ++y) {
    for (int x = 0; x < console::ScreenWidth; ++x) {
      const bool inFrame = x < 632 && y >= 16 && y < 384;
      // The 27 heading cells from column 25 cover x 192 to 407; their glyphs have other colours
      // than the grey.
      const bool inHeading = y <= 16 && x >= 8 * 24 && x < 8 * 51;
      if (!inFrame && !inHeading) {
        ASSERT_EQ(console::PixelAt(x, y), DarkGrey) << "at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(console::PixelAt(100, 16), DarkGrey);  // the upper half of row 2
  EXPECT_EQ(console::PixelAt(100, 31), DarkGrey);  // and the frame's block below it
}

TEST_F(StoryScreen, FrameKeepsTheGreyPaintOutOfTheTicket) {
  const std::vector<Rect> portraits = PortraitRects();
  for (int y = InsideTop; y <= InsideBottom; ++y) {
    for (int x = InsideLeft; x <= InsideRight; ++x) {
      // Portraits and heading bring their own colours, so grey inside them would not show that the
      // paint had leaked.
      if (portraits[0].Holds(x, y) || portraits[1].Holds(x, y) || InTicketHeading(x, y)) continue;
      // ASSERT stops at the first wrong pixel; a leak would otherwise report thousands.
      ASSERT_NE(console::PixelAt(x, y), DarkGrey) << "at " << x << "," << y;
    }
  }
  for (int x = InsideLeft; x <= InsideRight; ++x) {
    EXPECT_EQ(console::PixelAt(x, InsideBottom), 0) << "upper half of row 24 at " << x;
  }
}

TEST_F(StoryScreen, PortraitsStandWholeBesideTheFloorList) {
  for (const Portrait& p : Portraits) {
    SCOPED_TRACE("picture " + std::to_string(p.n));
    int width = 0, height = 0;
    const std::vector<std::uint8_t> colours = PortraitColours(p, width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Comparing pixel by pixel also catches text or paint that runs over a portrait. The index
        // follows the row by row order of the decoded colours.
        ASSERT_EQ(console::PixelAt(p.x + x, p.y + y), colours[y * width + x]) << "at " << x << "," << y;
      }
    }
  }
}
