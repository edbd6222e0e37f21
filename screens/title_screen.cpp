#include "screens/title_screen.h"

#include "console/colours.h"
#include "console/console.h"
#include "present/picture_store.h"
#include "screens/key_wait.h"
#include "screens/title_logo.h"
#include "world/item_ids.h"

using console::Red, console::DarkGrey, console::Yellow, console::White;

namespace {

constexpr int MakerRow = 5, MakerColumn = 30;
constexpr int LogoRow = 8;
constexpr int SloganRow = 30, SloganColumn = 38;

struct Point {
  int x, y;
};

struct Line {
  Point from, to;
};

// A wedge is three lines in its colour, filled from a point just inside its corner.
struct Wedge {
  int colour;
  Line edges[3];
  Point inside;
};

constexpr Wedge ShadowWedge{DarkGrey, {{{10, 250}, {639, 201}}, {{10, 250}, {10, 380}}, {{10, 380}, {639, 201}}}, {11, 251}};
// Its edges run to x 640, one past the screen's edge, where the line is clipped.
constexpr Wedge WhiteWedge{White, {{{50, 200}, {640, 200}}, {{50, 200}, {50, 330}}, {{50, 330}, {640, 200}}}, {51, 201}};

// Each word is printed on the row below the one before; all are centred on column 17.
struct Word {
  int column;
  const char* text;
};
constexpr Word Words[] = {{17, "A"}, {12, "COMPETITIVE"}, {13, "ADVENTURE"}};

// The 3 is two bands 40 pixels thick, each between a pair of arcs.
constexpr Point UpperBowl{500, 100};
constexpr Point LowerBowl{500, 220};
constexpr int OuterRadius = 80;
constexpr int InnerRadius = 40;

struct PicturePlace {
  int x, y, picture;
};
// Player 2's portraits in diving gear, player 1's, a Tip, a baby snorvel and the life elixir.
constexpr PicturePlace Pictures[] = {
    {50, 50, BlankoUnderwaterPortrait},  {550, 390, RowdellHiTechPortrait},
    {300, 240, ItemPicture(TipShown)},    {30, 330, ItemPicture(BabySnorveltje)},
    {250, 370, RowdellCellarPortrait},    {200, 290, ItemPicture(Levenselyxer)},
    {450, 340, RowdellUnderwaterPortrait}, {95, 380, BlankoCellarPortrait}};

struct FigurePlace {
  int figure, x, y;
};
constexpr FigurePlace Figures[] = {
    {RowdellFigure, 210, 76}, {BlankoFigure, 404, 76}, {BlankoFigure, 545, 350}, {RowdellFigure, 370, 340}};

constexpr const char* Slogan = "Two players duel to death...in the arena !";

void DrawLine(const Line& line, int colour) {
  console::DrawLine(line.from.x, line.from.y, line.to.x, line.to.y, colour);
}

void DrawWedge(const Wedge& wedge) {
  for (const Line& edge : wedge.edges) DrawLine(edge, wedge.colour);
  console::Paint(wedge.inside.x, wedge.inside.y, wedge.colour, wedge.colour);
}

void PrintMakersLine() {
  console::SetColour(White);
  console::Locate(MakerRow, MakerColumn);
  console::PrintLine("Brovenix presenteert");
}

// The logo, a blank row, the subtitle, a blank row, then the three words one a row.
void PrintTitleTexts() {
  console::SetColour(Yellow);
  console::LocateRow(LogoRow);
  PrintLogo();
  console::PrintLine();
  console::SetColour(White);
  PrintSubtitle();
  console::PrintLine();
  for (const Word& word : Words) {
    console::LocateColumn(word.column);
    console::PrintLine(word.text);
  }
}

// Each band lies between two arcs; a line across the band closes each open end, so that a
// Paint fills the band and nothing else. The lower band needs no line at its upper end: it
// runs into the upper band, whose outer arc closes it.
void DrawRedThree() {
  console::DrawArc(UpperBowl.x, UpperBowl.y, OuterRadius, Red, 4.4, 2.5);
  console::DrawArc(UpperBowl.x, UpperBowl.y, InnerRadius, Red, 4.4, 2.5);
  DrawLine({{435, 53}, {469, 76}}, Red);
  console::DrawArc(LowerBowl.x, LowerBowl.y, OuterRadius, Red, 3.4, 1.0);
  console::DrawArc(LowerBowl.x, LowerBowl.y, InnerRadius, Red, 3.4, 1.6);
  DrawLine({{475, 175}, {487, 138}}, Red);
  DrawLine({{423, 240}, {460, 231}}, Red);
  console::Paint(440, 240, Red, Red);
  console::Paint(440, 53, Red, Red);
}

void DrawPicturesAndFigures() {
  for (const PicturePlace& place : Pictures) DrawPicture(place.x, place.y, place.picture);
  for (const FigurePlace& place : Figures) PutFigure(place.figure, place.x, place.y);
}

// Without a line end: one on the last row would scroll the whole screen up.
void PrintSlogan() {
  console::Locate(SloganRow, SloganColumn);
  console::PrintText(Slogan);
}

}  // namespace

// Each step covers what the earlier ones left where they overlap; the maker's line stays
// under the rest.
void ShowTitleScreen() {
  console::ClearScreen();
  PrintMakersLine();
  DrawWedge(ShadowWedge);
  DrawWedge(WhiteWedge);
  PrintTitleTexts();
  DrawRedThree();
  DrawPicturesAndFigures();
  PrintSlogan();
  WaitForKey();
}
