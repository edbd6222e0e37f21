/*
 * Checks the full game screen and its status line by reading cells and pixels back from a headless
 * console. Each test starts from a reset world and the crafted pictures, sets what it needs in the
 * global world or in StatusMarks, and then calls DrawGameScreen for the whole screen or
 * RefreshStatusLine for the changing parts. Player 2's half repeats player 1's 38 columns, or 304
 * pixels, further right, and many of the expected positions follow from that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "crafted_pictures.h"
#include "present/game_screen.h"
#include "present/picture_store.h"
#include "support/headless.h"
#include "world/world.h"

namespace {

class GameScreen : public testing::Test {
 protected:
  void SetUp() override {
    LoadCraftedPictures();
    // The world is global, so whatever an earlier test left in it has to be cleared here.
    world = World{};
    world.players[1].lives = 6;
    world.players[2].lives = 6;
  }
  HeadlessConsole console;
};

TEST_F(GameScreen, FrameLinesStandInTheirCellsAndColours) {
  DrawGameScreen();
  const struct {
    int row, column;
    std::string_view character;
    int colour;
  } cells[] = {
      {1, 1, "┌", 14},  {1, 2, "─", 14},  {1, 39, "─", 14},  {1, 40, "┬", 14},  {1, 78, "─", 14},
      {1, 79, "┐", 14}, {30, 1, "└", 14}, {30, 2, "─", 14},  {30, 40, "┴", 14}, {30, 78, "─", 14},
      {30, 79, "┘", 14}, {2, 1, "│", 14}, {29, 1, "│", 14},  {2, 40, "│", 14},  {29, 40, "│", 14},
      {15, 79, "│", 14},
      {6, 4, "┌", 2},   {6, 5, "─", 2},   {6, 37, "─", 2},   {6, 38, "┐", 2},   {6, 42, "┌", 2},
      {6, 43, "─", 2},  {6, 75, "─", 2},  {6, 76, "┐", 2},   {29, 4, "└", 2},   {29, 5, "─", 2},
      {29, 38, "┘", 2}, {29, 42, "└", 2}, {29, 75, "─", 2},  {29, 76, "┘", 2},  {7, 4, "│", 2},
      {28, 4, "│", 2},  {7, 38, "│", 2},  {28, 42, "│", 2},  {7, 76, "│", 2},   {28, 76, "│", 2},
      {11, 20, "┌", 15}, {11, 23, "┐", 15}, {13, 20, "└", 15}, {13, 23, "┘", 15},
      {11, 58, "┌", 15}, {11, 61, "┐", 15}, {13, 58, "└", 15}, {13, 61, "┘", 15},
      {11, 21, " ", 0}, {12, 20, " ", 0}, {12, 23, " ", 0}, {13, 60, " ", 0}, {12, 61, " ", 0},
  };
  for (const auto& cell : cells) {
    SCOPED_TRACE(testing::Message() << "row " << cell.row << ", column " << cell.column);
    // The table holds UTF-8, in which a line character takes several bytes; Cp437 turns it into
    // the single byte that the cell holds.
    EXPECT_EQ(CellCharacter(cell.row, cell.column), console::Cp437(cell.character)[0]);
    EXPECT_EQ(CellColour(cell.row, cell.column), cell.colour);
  }
}

TEST_F(GameScreen, ColumnsBesideTheMiddleLineAndColumn80StayEmpty) {
  // Painting everything in colour 6 first makes the test fail if the drawing merely leaves these
  // columns alone instead of clearing them.
  console::FillBox(0, 0, 639, 479, 6);
  DrawGameScreen();
  // Between the top and bottom frame lines for the columns beside the middle line.
  EXPECT_TRUE(AreaHasColour(8 * 39 - 8, 16, 8, 28 * 16, 0));
  // Column c starts at pixel 8 * c - 8, so column 41 starts at 320. The 28 rows from pixel 16 on
  // are text rows 2 to 29.
  EXPECT_TRUE(AreaHasColour(8 * 41 - 8, 16, 8, 28 * 16, 0));
  EXPECT_TRUE(AreaHasColour(8 * 80 - 8, 0, 8, console::ScreenHeight, 0));
}

TEST_F(GameScreen, HeadersAndLabelsAreInTheBitmapFont) {
  DrawGameScreen();
  const struct {
    int row, column;
    std::string_view shown;
  } texts[] = {
      {3, 6, "SPELER 1"},
      {3, 44, "SPELER 2"},
      {4, 6, "BOUNTYHUNTER  0601127"},
      {4, 44, "SNORVEL-LEIDER BLANKO"},
      {5, 6, "ROWDELL MCGORRIN"},
      {5, 44, "THE HALFWHITE SNORVEL"},
      {9, 8, "VOORWERPEN:"},
      {9, 24, "NIET-PAKBAAR:"},
      {9, 46, "VOORWERPEN:"},
      {9, 62, "NIET-PAKBAAR:"},
      {16, 16, "INVENTARIS: "},
      {16, 54, "INVENTARIS: "},
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.shown);
    EXPECT_EQ(BigCellText(text.row, text.column, static_cast<int>(text.shown.size())), text.shown);
    const std::size_t hyphen = text.shown.find('-');
    // Hyphens are drawn in light red even within a label, so their colour is checked apart from
    // the text.
    if (hyphen != std::string_view::npos) {
      EXPECT_EQ(CellColour(text.row, text.column + static_cast<int>(hyphen)), 12);
    }
  }
}

TEST_F(GameScreen, PicturesStartWithPortraitsFiguresAndEmptyInventories) {
  DrawGameScreen();
  // Pixel (232, 16) is the corner of the cell in row 2, column 30, just behind the last column of
  // the lives.
  EXPECT_TRUE(ShowsPicture(GamePicture(1), 232, 16));
  EXPECT_TRUE(ShowsPicture(GamePicture(2), 536, 16));
  // Pixel (160, 176) is row 12, column 21: inside the small white frame whose corners stand in
  // rows 11 and 13, columns 20 and 23.
  EXPECT_TRUE(ShowsPicture(GameFigure(1), 160, 176));
  EXPECT_TRUE(ShowsPicture(GameFigure(2), 464, 176));
  // Three columns of slots 80 pixels apart for each player, in three rows 64 pixels apart; an
  // empty slot shows picture 5.
  for (const int x : {48, 128, 208, 352, 432, 512}) {
    for (const int y : {264, 328, 392}) {
      SCOPED_TRACE(testing::Message() << "inventory slot at (" << x << "," << y << ")");
      EXPECT_TRUE(ShowsPicture(GamePicture(5), x, y));
    }
  }
}

TEST_F(GameScreen, CountersStartAtZeroWithTheirDigitBeforeTheInnerBox) {
  DrawGameScreen();
  // The digit stands in column 37, directly before the inner box's right line in column 38; for
  // player 2 these are 75 and 76.
  EXPECT_EQ(BigCellText(7, 36, 2), " 0");
  EXPECT_EQ(BigCellText(7, 74, 2), " 0");
}

// The last digit stays in column 29, or 67 for player 2, whatever the length: 123 fills columns 27
// to 29, and -3 fills 28 and 29.
TEST_F(GameScreen, LivesGrowToTheLeftOfTheirLastColumn) {
  const struct {
    int lives;
    std::string_view shown;  // columns 26..29 for player 1, 64..67 for player 2
  } cases[] = {
      {6, "   6"},
      {12, "  12"},
      {123, " 123"},
      {-3, "  -3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lives << " lives");
    world.players[1].lives = static_cast<std::int16_t>(c.lives);
    world.players[2].lives = static_cast<std::int16_t>(c.lives);
    DrawGameScreen();
    EXPECT_EQ(BigCellText(2, 26, 4), c.shown);
    EXPECT_EQ(BigCellText(2, 64, 4), c.shown);
  }
}

TEST_F(GameScreen, RefreshedNumbersLeaveNoDigitOfALongerOne) {
  world.players[1].lives = 12;
  world.players[2].lives = 10;
  StatusMarks marks1{.armourCount = 12};
  const StatusMarks marks2{.armourCount = 3};
  DrawGameScreen();
  RefreshStatusLine(marks1, marks2);
  EXPECT_EQ(BigCellText(2, 27, 3), " 12");
  EXPECT_EQ(BigCellText(2, 65, 3), " 10");
  EXPECT_EQ(BigCellText(7, 35, 3), " 12");
  EXPECT_EQ(BigCellText(7, 73, 3), "  3");
  world.players[1].lives = 9;
  marks1.armourCount = 0;
  // There is no full redraw in between, so the refresh itself has to blank the cell where the 1 of
  // 12 stood.
  RefreshStatusLine(marks1, marks2);
  EXPECT_EQ(BigCellText(2, 27, 3), "  9");
  EXPECT_EQ(BigCellText(7, 35, 3), "  0");
}

// Some letters follow the StatusMarks passed in and others the player's own state in the world, so
// each case sets its source through a function. Each letter has a fixed column, and with one cause
// set the other four cells must stay blank.
TEST_F(GameScreen, StatusLettersShowWhatHoldsOrHelpsThePlayer) {
  const struct {
    const char* name;
    std::function<void(int player, StatusMarks& marks)> set;
    int column;  // player 1's; player 2's is 38 further right
    char letter;
    int colour;
  } cases[] = {
      {"held by a Valdeur", [](int, StatusMarks& m) { m.trapped = true; }, 22, 'V', 12},
      {"a Bagagezuiger", [](int, StatusMarks& m) { m.bagged = true; }, 23, 'B', 12},
      {"the elixir taken", [](int p, StatusMarks&) { world.players[p].wallElixirSince = 2.5; }, 24, 'M', 14},
      {"a diving suit", [](int, StatusMarks& m) { m.divingSuit = true; }, 25, 'D', 14},
      {"a lit torch", [](int p, StatusMarks&) { world.players[p].torchLit = true; }, 26, 'F', 14},
  };
  for (const auto& c : cases) {
    for (int player = 1; player <= 2; ++player) {
      SCOPED_TRACE(testing::Message() << c.name << ", player " << player);
      world.players[1] = world.players[2] = Player{};
      DrawGameScreen();
      // Indexed by player number, so element 0 is not used.
      StatusMarks marks[3]{};
      c.set(player, marks[player]);
      // Any colour but 15 will do here: the check for 15 below then proves that the refresh set
      // it.
      console::SetColour(3);
      RefreshStatusLine(marks[1], marks[2]);
      const int offset = 38 * (player - 1);
      EXPECT_EQ(CellCharacter(2, c.column + offset), c.letter);
      EXPECT_EQ(CellColour(2, c.column + offset), c.colour);
      // Gives the half of the other player: 38 when player 1 is tested, 0 when player 2 is.
      const int otherOffset = 38 * (2 - player);
      std::string letters(5, ' ');
      letters[c.column - 22] = c.letter;
      EXPECT_EQ(CellText(2, 22 + offset, 5), letters);
      EXPECT_EQ(CellText(2, 22 + otherOffset, 5), "     ");
      EXPECT_EQ(console::CurrentColour(), 15);
      world.players[1] = world.players[2] = Player{};
      // A refresh with no marks and a reset player has to take the letter away again.
      RefreshStatusLine({}, {});
      EXPECT_EQ(CellText(2, 22 + offset, 5), "     ");
    }
  }
}

}  // namespace

// Long numbers grow left into the letters' cells, and the digits win. 1009 starts in column 26 and
// covers the F; 32767, the largest value of the 16-bit field, starts in column 25 and covers the D
// as well.
TEST_F(GameScreen, LivesOfFourOrMoreDigitsShowEveryDigit) {
  const StatusMarks allMarks{.trapped = true, .bagged = true, .divingSuit = true};
  const struct {
    int lives;
    const char* digits;   // the lives' cells, ending in column 29 (player 2: 67)
    const char* letters;  // columns 22..26 (60..64) as plain text, all marks on
  } cases[] = {
      {6, " 6", "VBMDF"}, {999, "999", "VBMDF"}, {1009, "1009", "VBMD"}, {32767, "32767", "VBM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lives);
    for (int p = 1; p <= 2; ++p) {
      world.players[p].lives = static_cast<std::int16_t>(c.lives);
      world.players[p].torchLit = true;
      world.players[p].wallElixirSince = 1;
    }
    DrawGameScreen();
    RefreshStatusLine(allMarks, allMarks);
    const int width = static_cast<int>(std::string(c.digits).size());
    const int letters = static_cast<int>(std::string(c.letters).size());
    for (int offset : {0, 38}) {
      // The digits end in column 29 + offset, so they start at 30 + offset - width: column 26 for
      // four digits of player 1.
      EXPECT_EQ(BigCellText(2, 30 + offset - width, width), c.digits);
      EXPECT_EQ(CellText(2, 22 + offset, letters), c.letters);
    }
    EXPECT_EQ(console::CurrentColour(), 15);
  }
}
