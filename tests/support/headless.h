// Running code on a fresh headless console, and reading the screen back as text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/headless/headless_backend.h"

// A headless console for the length of a test: graphics mode, empty keyboard, clock at 0.
// With a script, PollKey runs it as a headless run would; without one (or when it has run
// out and endWhenScriptRunsOut is false) polls simply find no key.
class HeadlessConsole {
 public:
  explicit HeadlessConsole(std::string_view script = "", bool endWhenScriptRunsOut = false);
  ~HeadlessConsole();
  console::HeadlessBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<console::HeadlessBackend> backend_;
};

// Runs the program under a fresh headless console driven by the script; returns the exit
// status the program would end with (0 when it returns or the script runs out).
int RunWithScript(std::string_view script, const std::function<void()>& program,
                  const std::string& toneLogPath = "");

// Pushes key tokens ("d", "ENTER", "UP" ...) into the keyboard buffer.
void TypeKeys(std::string_view tokens);

// Loads the real picture files (tests run in the build folder, where they are made).
void LoadGamePictures();

// The code page 437 character whose console glyph fills the text cell in any one colour
// on colour 0, or '\1' when the cell matches none. Blank cells read as ' '.
char CellCharacter(int row, int column);
// The characters of a run of cells.
std::string CellText(int row, int column, int length);
// The bitmap-font character (A-Z, 0-9, . , ! ? : or ' ' for the blank glyph) whose glyph
// stands at the cell as PrintBig draws it, '-' for a plain hyphen, '\1' for none.
char BigCellCharacter(int row, int column);
std::string BigCellText(int row, int column, int length);
// The colour of the text in a cell (the first non-zero pixel), 0 when blank.
int CellColour(int row, int column);
