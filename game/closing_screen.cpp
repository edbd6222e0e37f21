#include "game/closing_screen.h"

#include <string_view>

#include "console/console.h"
#include "game/sweeps.h"
#include "present/bitmap_text.h"
#include "world/world.h"

namespace {

constexpr double FanfareTicks = 0.1;

struct FarewellLine {
  int row;
  std::string_view text;
};

// The maker's goodbye and a word for its other games.
constexpr FarewellLine Farewell[] = {
    {1, "Hopelijk heeft u zich geamuseerd."},
    {2, "Brovenix heeft ook nog het platformspel"},
    {3, "Pim Plonk en de Wolkentrap"},
    {4, "en de adventure Het Raadsel van Grijsmoeras voor de liefhebbers."},
};

// The key is looked at only between two whole sweeps, and it is used up.
void SweepUntilKey(void (*sweep)(double ticks)) {
  while (console::PollKey().empty()) sweep(FanfareTicks);
}

void NameWinner(int row, int column, std::string_view text, void (*sweep)(double ticks)) {
  console::Locate(row, column);
  PrintBig(LeftAligned, text);
  SweepUntilKey(sweep);
}

void SayGoodbye() {
  console::ClearScreen();
  for (const FarewellLine& line : Farewell) {
    console::Locate(line.row, 1);
    PrintBig(LeftAligned, line.text);
  }
}

}  // namespace

// Player 2's defeat is tested first, so Rowdell wins when both are out.
void ShowClosingScreen() {
  console::SetColour(TextColour);
  if (OutOfLives(2)) {
    NameWinner(2, 6, "Rowdell heeft gewonnen!", RisingSweep);
  } else if (OutOfLives(1)) {
    NameWinner(2, 44, "Blanko heeft gewonnen!", FallingSweep);
  } else {
    SayGoodbye();
  }
}
