#include "screens/title_logo.h"

#include <string>

#include "console/console.h"
#include "console/cp437.h"

namespace {

// The block characters in code page 437.
constexpr unsigned char FullBlock = 219, LowerHalf = 220, LeftHalf = 221, RightHalf = 222,
                        UpperHalf = 223;

// Seven columns a letter, one between letters: SNORVELS fills columns 1 to 63. Stems are
// two cells wide and bars a full row high, so the strokes are as thick across as down.
constexpr const char* LogoRows[] = {
    "▄██████ ██▄  ██ ▄█████▄ ██████▄ ██   ██ ███████ ██      ▄██████",
    "██      ███▄ ██ ██   ██ ██   ██ ▐█▌ ▐█▌ ██      ██      ██     ",
    "▀█████▄ ██▀█▄██ ██   ██ ██████▀  ██ ██  █████   ██      ▀█████▄",
    "     ██ ██ ▀███ ██   ██ ██  ▀█▄  ▐███▌  ██      ██           ██",
    "██████▀ ██  ▀██ ▀█████▀ ██   ██   ▐█▌   ███████ ███████ ██████▀",
};

// The subtitle stands inside the white wedge, where white letters would run into the
// white around them, so it is printed cut out: every cell shows the complement of its
// block, and the letters come out black in white. A dot is half a cell. Stems are one dot
// wide in the outer halves of a letter's three cells, so neighbouring letters keep a dot
// apart without a blank column between them, and the subtitle ends in column 51, clear of
// the red 3 that is painted over the end of the logo. The lower row starts under the stem of
// the T; around the rows the wedge is white already.
struct SubtitleRow {
  int column;
  const char* letters;
};
constexpr SubtitleRow SubtitleRows[] = {
    {9, "▀▀█▀▀▐▄▌▐█▀   ▐ ▐▀▌▐▌▌▐▀▀   ▐▀▀▐▄▌▐▀▌▐▀▀▐█▀"},
    {11, "█  ▐ ▌▐▄▄   ▐▄▐▄▌▐▐▌▐▄▌   ▐▄▄▐ ▌▐▀▌▄▄▌▐▄▄"},
};

// The block that covers what the given block leaves free (code page 437 bytes).
char ComplementBlock(char block) {
  switch (static_cast<unsigned char>(block)) {
    case ' ': return static_cast<char>(FullBlock);
    case FullBlock: return ' ';
    case UpperHalf: return static_cast<char>(LowerHalf);
    case LowerHalf: return static_cast<char>(UpperHalf);
    case LeftHalf: return static_cast<char>(RightHalf);
    case RightHalf: return static_cast<char>(LeftHalf);
    default: return block;
  }
}

std::string CutOut(std::string blocks) {
  for (char& block : blocks) block = ComplementBlock(block);
  return blocks;
}

}  // namespace

void PrintLogo() {
  for (const char* row : LogoRows) console::PrintLine(console::Cp437(row));
}

void PrintSubtitle() {
  for (const SubtitleRow& row : SubtitleRows) {
    console::LocateColumn(row.column);
    console::PrintLine(CutOut(console::Cp437(row.letters)));
  }
}
