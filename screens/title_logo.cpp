#include "screens/title_logo.h"

#include "console/console.h"
#include "console/cp437.h"

namespace {

// Seven columns a letter, one between letters: SNORVELS fills columns 1 to 63. Stems are
// two cells wide and bars a full row high, so the strokes are as thick across as down.
constexpr const char* LogoRows[] = {
    "▄██████ ██▄  ██ ▄█████▄ ██████▄ ██   ██ ███████ ██      ▄██████",
    "██      ███▄ ██ ██   ██ ██   ██ ▐█▌ ▐█▌ ██      ██      ██     ",
    "▀█████▄ ██▀█▄██ ██   ██ ██████▀  ██ ██  █████   ██      ▀█████▄",
    "     ██ ██ ▀███ ██   ██ ██  ▀█▄  ▐███▌  ██      ██           ██",
    "██████▀ ██  ▀██ ▀█████▀ ██   ██   ▐█▌   ███████ ███████ ██████▀",
};

// Each cell is a pair of 8 x 8 dots, so a letter is three dots wide and four high. The
// lower row starts two columns further right, under the stem of the T.
struct SubtitleRow {
  int column;
  const char* text;
};
constexpr SubtitleRow SubtitleRows[] = {
    {9, "▀▀█▀▀ █▄█ ██▀  █   █▀█ █▄ █ █▀▀  █▀▀ █▄█ ▄▀▄ █▀▀ ██▀"},
    {11, "█   █ █ █▄▄  █▄▄ █▄█ █ ▀█ █▄█  █▄▄ █ █ █▀█ ▄▄█ █▄▄"},
};

}  // namespace

void PrintLogo() {
  for (const char* row : LogoRows) console::PrintLine(console::Cp437(row));
}

void PrintSubtitle() {
  for (const SubtitleRow& row : SubtitleRows) {
    console::LocateColumn(row.column);
    console::PrintLine(console::Cp437(row.text));
  }
}
