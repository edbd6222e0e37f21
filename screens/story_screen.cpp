#include "screens/story_screen.h"

#include "console/colours.h"
#include "console/console.h"
#include "console/cp437.h"
#include "present/bitmap_text.h"
#include "present/picture_store.h"
#include "screens/key_wait.h"

using console::Green, console::Red, console::DarkGrey, console::LightRed, console::Yellow, console::White;

namespace {

// The portraits stand left and right of the list of floors.
constexpr int PortraitTop = 180;
constexpr int BlankoPortraitLeft = 20;
constexpr int RowdellPortraitLeft = 543;

// The ticket's edge: lower-half blocks along rows 2 and 24, full blocks down columns 1 and
// 79. Together they close the pixels x 8..623, y 32..375 off from the rest of the screen.
constexpr int FrameTop = 2, FrameBottom = 24;
constexpr int FrameLeft = 1, FrameRight = 79;

constexpr int HeadingRow = 1, HeadingColumn = 25;
constexpr int TicketRow = 3, TicketColumn = 26;

// A story line is up to three pieces printed one straight after the other; a piece without
// text ends the line early.
struct Piece {
  int colour;
  const char* text;
};
struct StoryLine {
  int row, column;
  Piece pieces[3];
};

constexpr StoryLine StoryLines[] = {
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

void DrawPortraits() {
  DrawPicture(BlankoPortraitLeft, PortraitTop, BlankoHiTechPortrait);
  DrawPicture(RowdellPortraitLeft, PortraitTop, RowdellPortrait);
}

void PrintAt(int row, int column, const std::string& text) {
  console::Locate(row, column);
  console::PrintText(text);
}

// The blocks must fill their cells wholly: a gap would let the grey Paint into the ticket.
void DrawTicketFrame() {
  const std::string lowerHalf = console::Cp437("▄"), fullBlock = console::Cp437("█");
  console::SetColour(DarkGrey);
  for (int column = FrameLeft; column <= FrameRight; ++column) {
    PrintAt(FrameTop, column, lowerHalf);
    PrintAt(FrameBottom, column, lowerHalf);
  }
  for (int row = FrameTop + 1; row <= FrameBottom; ++row) {
    PrintAt(row, FrameLeft, fullBlock);
    PrintAt(row, FrameRight, fullBlock);
  }
  console::Paint(0, 0, DarkGrey, DarkGrey);
}

void PrintHeadings() {
  console::Locate(HeadingRow, HeadingColumn);
  PrintBig(LeftAligned, "SNORVELS 3 : The Long Chase");
  console::SetColour(White);
  console::Locate(TicketRow, TicketColumn);
  PrintBig(LeftAligned, "TOEGANGSBEWIJS INTERARENA");
}

void PrintStoryLine(const StoryLine& line) {
  console::Locate(line.row, line.column);
  for (const Piece& piece : line.pieces) {
    if (piece.text == nullptr) break;
    console::SetColour(piece.colour);
    console::PrintText(console::Cp437(piece.text));
  }
  console::PrintLine();
}

}  // namespace

void ShowStory() {
  console::ClearScreen();
  DrawPortraits();
  DrawTicketFrame();
  PrintHeadings();
  for (const StoryLine& line : StoryLines) PrintStoryLine(line);
  WaitForKey();
}
