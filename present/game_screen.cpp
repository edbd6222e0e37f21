/*
 * Draws the split screen once, then keeps only its status line up to date. DrawGameScreen clears
 * the screen and lays down the frame, texts, boxes, pictures and zero counters; RefreshStatusLine
 * later prints over the counters, lives and letters without clearing first. Lives, torch and
 * elixir come from `world`, the other marks from the caller. The console's cursor and colour are
 * shared by all these helpers, so the text helpers place the cursor themselves, and a colour stays
 * in force until the next one is set.
 */
#include "present/game_screen.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "present/bitmap_text.h"
#include "present/picture_store.h"
#include "present/screen_places.h"
#include "world/world.h"

namespace {

constexpr int FrameColour = console::Yellow;
constexpr int HeaderColour = console::White;
constexpr int InnerBoxColour = console::Green;
constexpr int RoomBoxColour = console::White;
constexpr int HeldColour = console::LightRed;  // V and B: something holds the player
constexpr int GearColour = console::Yellow;    // M, D and F: something works for the player

// The outer frame. Its right side stands in column 79 so that nothing is ever printed in
// column 80, where the cursor wraps to the next row (and from row 30 would scroll the screen).
constexpr int FrameTopRow = 1;
constexpr int FrameBottomRow = 30;
constexpr int FrameLeftColumn = 1;
constexpr int FrameMiddleColumn = 40;
constexpr int FrameRightColumn = 79;

// Player 1's inner box; player 2's lies one half further right.
constexpr int InnerTopRow = 6;
constexpr int InnerBottomRow = 29;
constexpr int InnerLeftColumn = 4;
constexpr int InnerRightColumn = 38;

struct PlacedText {
  int row;
  int column;
  std::string_view text;
};

// Each right-hand column is the left one plus 38. The longest texts take 21 cells, so they end in
// columns 26 and 64.
constexpr PlacedText Headers[] = {
    {3, 6, "SPELER 1"},
    {3, 44, "SPELER 2"},
    {4, 6, "BOUNTYHUNTER  0601127"},
    {4, 44, "SNORVEL-LEIDER BLANKO"},
    {5, 6, "ROWDELL McGORRIN"},
    {5, 44, "THE HALFWHITE SNORVEL"},
};

// PrintBig upper-cases these, and the hyphen of "Niet-pakbaar:" leaves the console colour at light
// red.
constexpr PlacedText Labels[] = {
    {16, 16, "Inventaris: "},
    {16, 54, "Inventaris: "},
    {9, 8, "Voorwerpen:"},
    {9, 24, "Niet-pakbaar:"},
    {9, 46, "Voorwerpen:"},
    {9, 62, "Niet-pakbaar:"},
};

constexpr int EmptyArmourCount = 0;
constexpr int InventoryGridSize = 3;

// The box characters take several bytes each in UTF-8; converted to code page 437 they are one
// byte and one cell each, so "┌  ┐" fills exactly four cells.
void PrintAt(int row, int column, std::string_view utf8) {
  console::Locate(row, column);
  console::PrintText(console::Cp437(utf8));
}

// PrintBig has no position of its own: it starts from the cursor, which must therefore be placed
// first.
void PrintBigAt(const PlacedText& placed) {
  console::Locate(placed.row, placed.column);
  PrintBig(LeftAligned, placed.text);
}

void DrawOuterFrame() {
  console::SetColour(FrameColour);
  for (int column = FrameLeftColumn + 1; column < FrameRightColumn; ++column) {
    PrintAt(FrameTopRow, column, "─");
    PrintAt(FrameBottomRow, column, "─");
  }
  // The corners lie outside the loop above, but column 40 does not: the two T-pieces must come
  // after it to replace the line drawn there.
  PrintAt(FrameTopRow, FrameLeftColumn, "┌");
  PrintAt(FrameTopRow, FrameMiddleColumn, "┬");
  PrintAt(FrameTopRow, FrameRightColumn, "┐");
  PrintAt(FrameBottomRow, FrameLeftColumn, "└");
  PrintAt(FrameBottomRow, FrameMiddleColumn, "┴");
  PrintAt(FrameBottomRow, FrameRightColumn, "┘");
  // Rows 2 to 29 only, so the corners and T-pieces stay whole.
  for (int row = FrameTopRow + 1; row < FrameBottomRow; ++row) {
    PrintAt(row, FrameLeftColumn, "│");
    PrintAt(row, FrameMiddleColumn, "│");
    PrintAt(row, FrameRightColumn, "│");
  }
}

void DrawHeaders() {
  console::SetColour(HeaderColour);
  for (const PlacedText& header : Headers) PrintBigAt(header);
}

void DrawInnerBoxes() {
  console::SetColour(InnerBoxColour);
  // Columns 5 to 37 for player 1, leaving 4 and 38 to the corners; HalfColumns shifts the same box
  // to player 2's half.
  for (int column = InnerLeftColumn + 1; column < InnerRightColumn; ++column) {
    PrintAt(InnerTopRow, column, "─");
    PrintAt(InnerBottomRow, column, "─");
    PrintAt(InnerTopRow, column + HalfColumns, "─");
    PrintAt(InnerBottomRow, column + HalfColumns, "─");
  }
  PrintAt(InnerTopRow, InnerLeftColumn, "┌");
  PrintAt(InnerTopRow, InnerRightColumn, "┐");
  PrintAt(InnerTopRow, InnerLeftColumn + HalfColumns, "┌");
  PrintAt(InnerTopRow, InnerRightColumn + HalfColumns, "┐");
  PrintAt(InnerBottomRow, InnerLeftColumn, "└");
  PrintAt(InnerBottomRow, InnerRightColumn, "┘");
  PrintAt(InnerBottomRow, InnerLeftColumn + HalfColumns, "└");
  PrintAt(InnerBottomRow, InnerRightColumn + HalfColumns, "┘");
  for (int row = InnerTopRow + 1; row < InnerBottomRow; ++row) {
    PrintAt(row, InnerLeftColumn, "│");
    PrintAt(row, InnerRightColumn, "│");
    PrintAt(row, InnerLeftColumn + HalfColumns, "│");
    PrintAt(row, InnerRightColumn + HalfColumns, "│");
  }
}

void DrawLabels() {
  for (const PlacedText& label : Labels) PrintBigAt(label);
}

// Only the corners: the walls between them are the player view's, the middle row is cleared
// for the figure.
void DrawRoomBoxCorners() {
  // Has to be set anew, because the hyphens in the labels have just changed the colour.
  console::SetColour(RoomBoxColour);
  for (int player = 1; player <= 2; ++player) {
    PrintAt(RoomBoxNorthRow, WestWallColumn(player), "┌  ┐");
    // These blanks would wipe out a figure already standing here, so the corners are drawn before
    // DrawFigures.
    PrintAt(RoomBoxMiddleRow, WestWallColumn(player), "    ");
    PrintAt(RoomBoxSouthRow, WestWallColumn(player), "└  ┘");
  }
}

void DrawFigures() {
  PutFigure(RowdellFigure, FigureX(1), FigureY);
  PutFigure(BlankoFigure, FigureX(2), FigureY);
}

void DrawPortraits() {
  DrawPicture(PortraitX(1), PortraitY, RowdellPortrait);
  DrawPicture(PortraitX(2), PortraitY, BlankoPortrait);
}

// The lives end before the portrait, left of it the status letters. A number of four or
// more characters drops its leading blank and reaches over the letters, which are drawn
// first, so every digit shows.
void PrintLives(int player) {
  std::string text = console::NumberText(world.players[player].lives);
  // With a leading blank, 100 is the four characters " 100" and shrinks to "100"; 1000 still needs
  // four cells after losing its blank. A negative number starts with its minus sign and keeps it.
  if (text.size() > LivesClearOfLetters && text.front() == ' ') text.erase(0, 1);
  console::Locate(StatusRow, LivesEndColumn(player));
  PrintBig(RightAligned, text);
}

// The leading blank of the number is drawn too and clears the cell it covers: when the count falls
// from 10 to 9, " 9" puts its blank over the old 1.
void PrintArmourCount(int player, const StatusMarks& marks) {
  console::Locate(ArmourRow, ArmourEndColumn(player));
  PrintBig(RightAligned, console::NumberText(marks.armourCount));
}

void DrawEmptyArmourCounters() {
  for (int player = 1; player <= 2; ++player) {
    // Placed by its first column, while PrintArmourCount places by the last. The two columns must
    // stay matched, or this zero would remain visible beside a later count.
    console::Locate(ArmourRow, ArmourStartColumn(player));
    PrintBig(LeftAligned, console::NumberText(EmptyArmourCount));
  }
}

void DrawEmptyInventories() {
  for (int row = 1; row <= InventoryGridSize; ++row) {
    for (int column = 1; column <= InventoryGridSize; ++column) {
      // An empty slot has a picture of its own, number 5 (ItemPicture(0)), so all nine places of
      // each player are drawn rather than left blank.
      DrawPicture(InventoryColumnX(1, column), InventoryRowY(row), NothingPicture);
      DrawPicture(InventoryColumnX(2, column), InventoryRowY(row), NothingPicture);
    }
  }
}

void PrintStatusLetter(int column, bool shown, std::string_view letter) {
  console::Locate(StatusRow, column);
  // The blank erases a letter shown by an earlier refresh; skipping the print would leave it
  // standing after the state has ended.
  console::PrintText(shown ? letter : " ");
}

}  // namespace

void DrawGameScreen() {
  console::ClearScreen();
  DrawOuterFrame();
  DrawHeaders();
  DrawInnerBoxes();
  DrawLabels();
  DrawRoomBoxCorners();
  DrawFigures();
  DrawPortraits();
  // Reads the lives from `world`, so the world must have been set up before this screen is drawn.
  PrintLives(1);
  PrintLives(2);
  DrawEmptyArmourCounters();
  DrawEmptyInventories();
}

void RefreshStatusLine(const StatusMarks& status1, const StatusMarks& status2) {
  const Player& player1 = world.players[1];
  const Player& player2 = world.players[2];
  PrintArmourCount(1, status1);
  PrintArmourCount(2, status2);
  console::SetColour(HeldColour);
  PrintStatusLetter(TrappedColumn(1), status1.trapped, "V");
  PrintStatusLetter(TrappedColumn(2), status2.trapped, "V");
  PrintStatusLetter(BagColumn(1), status1.bagged, "B");
  PrintStatusLetter(BagColumn(2), status2.bagged, "B");
  console::SetColour(GearColour);
  // Here 0 stands for no elixir at work; any other value is the time since when it works, and
  // shows the M.
  PrintStatusLetter(ElixirColumn(1), player1.wallElixirSince != 0, "M");
  PrintStatusLetter(ElixirColumn(2), player2.wallElixirSince != 0, "M");
  PrintStatusLetter(DivingSuitColumn(1), status1.divingSuit, "D");
  PrintStatusLetter(DivingSuitColumn(2), status2.divingSuit, "D");
  PrintStatusLetter(TorchColumn(1), player1.torchLit, "F");
  PrintStatusLetter(TorchColumn(2), player2.torchLit, "F");
  // Kept after the letters: long numbers reach into their cells and would otherwise be
  // overprinted.
  PrintLives(1);
  PrintLives(2);
  // Yellow from the letters, or light red from a minus sign in the lives, would otherwise colour
  // whatever is printed next.
  console::SetColour(TextColour);
}
