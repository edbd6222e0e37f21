#include "screens/key_overview.h"

#include "console/colours.h"
#include "console/console.h"
#include "console/cp437.h"
#include "screens/key_wait.h"

using console::White;

namespace {

// One text row each, from row 1 down. Player 1's caps start in column 1, player 2's in
// player2Column; a row without player 2's text is ended by player 1's. Each label stands
// on the row of the key it names.
struct KeyRow {
  const char* player1;
  int player2Column;
  const char* player2;
};

constexpr KeyRow KeyRows[] = {
    {"OVERZICHT VAN DE TOETSEN :", 0, nullptr},
    {"Speler 1:", 30, "Speler 2:"},
    {"  ┌─────┐", 36, "┌───┐"},
    {"  │  ~  │ LEG NEER", 36, "│INS│    LEG NEER"},
    {"  │  `  │", 36, "└───┘"},
    {"  └─────┘", 0, nullptr},
    {"  ┌─────┐", 36, "┌───┐"},
    {"  │ TAB │ GEBRUIK", 36, "│DEL│    GEBRUIK"},
    {"  └─────┘", 36, "└───┘"},
    {"   ┌─┐┌─┐ OMHOOG", 30, "     ┌─┐┌────┐ OMHOOG"},
    {"   │W││E│ VERDIEPING OMHOOG", 30, "     │↑││PgUp│ VERDIEPING OMHOOG"},
    {"   └─┘└─┘ ", 30, "     └─┘└────┘"},
    {"┌─┐┌─┐┌─┐ LINKS", 30, "┌─┐┌─────┐┌─┐  LINKS"},
    {"│A││S││D│ PAK/ENTER", 30, "│←││ENTER││→│  PAK/ENTER"},
    {"└─┘└─┘└─┘ RECHTS", 30, "└─┘└─────┘└─┘  RECHTS"},
    {"   ┌─┐┌─┐", 30, "     ┌─┐┌────┐"},
    {"   │X││C│ OMLAAG", 30, "     │↓││PgDn│ OMLAAG"},
    {"   └─┘└─┘ VERDIEPING OMLAAG", 30, "     └─┘└────┘ VERDIEPING OMLAAG"},
};

void PrintKeyRow(const KeyRow& row) {
  if (row.player2 == nullptr) {
    console::PrintLine(console::Cp437(row.player1));
    return;
  }
  console::PrintText(console::Cp437(row.player1));
  console::LocateColumn(row.player2Column);
  console::PrintLine(console::Cp437(row.player2));
}

}  // namespace

void ShowKeyOverview() {
  console::ClearScreen();
  console::SetColour(White);
  for (const KeyRow& row : KeyRows) PrintKeyRow(row);
  WaitForKey();
}
