/*
 * Lets the player change world.options by number before play. RunOptionsScreen loads the defaults,
 * draws the list and then handles one key at a time, writing straight into world.options. A number
 * is asked for on a row below the text, after which the whole screen is drawn again; a toggle only
 * overwrites its own word. ShowSetUpStillWorking draws on the cleared screen that RunOptionsScreen
 * leaves, so it belongs after it.
 */
#include "screens/options_screen.h"

#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "present/bitmap_text.h"
#include "world/world.h"

namespace {

constexpr int QuestionRow = 23;
// "Please wait" stands at row 15 from column 34, eleven cells wide; the dots of a long set-up
// fill the same columns two rows lower and start again from the left.
constexpr int PleaseWaitRow = 15;
constexpr int PleaseWaitColumn = 34;
constexpr int PleaseWaitWidth = 11;
constexpr int StillWorkingRow = 17;

struct Label {
  int row;
  const char* text;
};

// Only the fixed text stands here. The places of the values are set apart from it, so a label that
// moves or changes length needs its value's row or column changed too.
constexpr Label Labels[] = {
    {1, "Huidige opties:"},
    {2, "  1 Kans dat Rooftrouble afslaat:"},
    {3, "  2 Aantal sec. tussen zetten van een Rooftrouble:"},
    {4, "  3 Aantal sec. tussen zetten van een Tip:"},
    {5, "  4 Voorwepen willekeurig plaatsten:"},
    {6, "  5 Nieuw doolhof genereren:"},
    {9, "Huidige opties voor genereren doolhof:"},
    {10, "  6 Doodlopende gangen proberen te voorkomen:"},
    {11, "  7 Kans dat een doorgang open is:"},
    {12, "  8 Kans dat een trapgat open is:"},
    {13, "  9 Kans dat een ruimte duister is:"},
};

// Where each toggle's "Ja"/"Nee" stands, right behind its label.
struct TogglePlace {
  int row, column;
};
// Drawing and switching share these places, so a new word lands exactly on the old one. The label
// of option 4 is 36 characters long: column 37 stays blank and the word starts in column 38.
constexpr TogglePlace RandomItemsPlace{5, 38};
constexpr TogglePlace GenerateMazePlace{6, 30};
constexpr TogglePlace AvoidDeadEndsPlace{10, 47};

void ShowPercentage(int row, int column, float chance) {
  console::Locate(row, column);
  console::PrintFormatted("###%", static_cast<double>(chance * 100.0f));
}

void ShowSeconds(int row, int column, float seconds) {
  console::Locate(row, column);
  console::PrintFormatted("##.## sec.", static_cast<double>(seconds));
}

// Needs no blank after "Ja", because the screen has just been cleared when this runs.
void ShowToggle(TogglePlace place, bool on) {
  console::Locate(place.row, place.column);
  console::PrintLine(on ? "Ja" : "Nee");
}

// A switched value is written as "Ja " so that it covers a "Nee" shown before.
void SwitchOver(TogglePlace place, bool& option) {
  option = !option;
  console::Locate(place.row, place.column);
  console::PrintLine(option ? "Ja " : "Nee");
}

// An answer outside 0..limit is dropped without a word; the option keeps its value.
void AskPercentage(float& chance) {
  console::Locate(QuestionRow, 1);
  const double answer = console::ReadNumber("Nieuwe kans (in %)");
  // Typed as a percentage but kept as a fraction: 25 is stored as 0.25, which ShowPercentage
  // multiplies back to 25.
  if (answer >= 0 && answer <= 100) chance = static_cast<float>(answer / 100);
  // Drawing everything again also wipes the question and the typed answer, and shows the old value
  // after a refused one.
  DrawOptionsScreen();
}

void AskSeconds(float& seconds) {
  console::Locate(QuestionRow, 1);
  const double answer = console::ReadNumber("Nieuw aantal seconden");
  // The limit of 99 keeps the value within the two digits that "##.##" has before the point.
  if (answer >= 0 && answer <= 99) seconds = static_cast<float>(answer);
  DrawOptionsScreen();
}

}  // namespace

void DrawOptionsScreen() {
  const GameOptions& o = world.options;
  console::ClearScreen();
  for (const Label& label : Labels) {
    console::Locate(label.row, 1);
    PrintBig(LeftAligned, label.text);
  }
  ShowPercentage(2, 34, o.turnChance);
  ShowSeconds(3, 51, o.roamerStepSeconds);
  ShowSeconds(4, 43, o.tipStepSeconds);
  ShowToggle(RandomItemsPlace, o.randomItems);
  ShowToggle(GenerateMazePlace, o.generateMaze);
  ShowToggle(AvoidDeadEndsPlace, o.avoidDeadEnds);
  ShowPercentage(11, 35, o.passageChance);
  ShowPercentage(12, 34, o.stairChance);
  ShowPercentage(13, 36, o.darkChance);
  // The key caps take rows 16 to 18 and the last line row 19, which leaves QuestionRow free.
  console::Locate(16, 1);
  console::PrintLine(console::Cp437("        ┌───────┐                    ┌───┐"));
  console::PrintLine(console::Cp437("Druk op │ ENTER │ om te beginnen, op │ESC│ om te stoppen of op het"));
  console::PrintLine(console::Cp437("        └───────┘                    └───┘"));
  console::PrintLine("corresponderende nummer om een optie te wijzigen.");
}

void RunOptionsScreen() {
  // A reference, so that each change is already in world.options when DrawOptionsScreen reads it.
  GameOptions& o = world.options;
  o = DefaultOptions;
  DrawOptionsScreen();
  for (;;) {
    const std::string key = console::WaitForKeyOr(console::NoDeadline);
    if (key.size() != 1) continue;  // no key, or an extended key
    switch (key[0]) {
      case '1': AskPercentage(o.turnChance); break;
      case '2': AskSeconds(o.roamerStepSeconds); break;
      case '3': AskSeconds(o.tipStepSeconds); break;
      case '4': SwitchOver(RandomItemsPlace, o.randomItems); break;
      case '5': SwitchOver(GenerateMazePlace, o.generateMaze); break;
      case '6': SwitchOver(AvoidDeadEndsPlace, o.avoidDeadEnds); break;
      case '7': AskPercentage(o.passageChance); break;
      case '8': AskPercentage(o.stairChance); break;
      case '9': AskPercentage(o.darkChance); break;
      case console::KeyEsc:
        console::SetTextMode();
        console::EndProgram();
      default: break;
    }
    // ENTER is tested here because a break inside the switch would leave only the switch, not the
    // loop.
    if (key[0] == console::KeyEnter) break;
  }
  console::ClearScreen();
  console::Locate(PleaseWaitRow, PleaseWaitColumn);
  PrintBig(LeftAligned, "Please wait");
}

void ShowSetUpStillWorking(int seconds) {
  // Counts from 1: second 1 gives column 34, second 11 column 44, and second 12 blanks the row and
  // starts at column 34 again.
  const int dot = (seconds - 1) % PleaseWaitWidth;
  if (dot == 0) {
    console::Locate(StillWorkingRow, PleaseWaitColumn);
    console::PrintText(std::string(PleaseWaitWidth, ' '));
  }
  console::Locate(StillWorkingRow, PleaseWaitColumn + dot);
  console::PrintText(".");
  console::ShowScreenNow();
}
