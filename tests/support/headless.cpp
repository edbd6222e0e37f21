/*
 * Lets a test run code on a simulated console: install a scripted backend, feed it keys, then
 * recover the text by comparing screen pixels with the font. The backend is installed for the
 * whole program through UseBackend, so one such console can serve at a time. The reading functions
 * work on whatever backend is current and count rows and columns from 1.
 */
#include "support/headless.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/font8x16.h"
#include "console/headless/key_script.h"

namespace {

std::vector<console::ScriptLine> ParsedScript(std::string_view script) {
  std::vector<console::ScriptLine> lines;
  std::string error;
  if (!console::ParseKeyScript(script, lines, error)) ADD_FAILURE() << error;
  return lines;
}

// True when the 8 x 16 block at (left, top) shows `rows` in a single colour on colour 0.
bool BlockMatches(int left, int top, const std::uint8_t* rows, int height) {
  // -1 means no set pixel met yet; the first one fixes the colour the rest must share. For an
  // all-blank glyph it stays -1, and the block matches when every pixel is 0.
  int colour = -1;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < 8; ++c) {
      const int pixel = console::PixelAt(left + c, top + r);
      const bool set = (rows[r] & (0x80 >> c)) != 0;
      if (!set) {
        if (pixel != 0) return false;
      } else {
        if (colour < 0) colour = pixel;
        if (pixel != colour || pixel == 0) return false;
      }
    }
  }
  return true;
}

}  // namespace

HeadlessConsole::HeadlessConsole(std::string_view script, bool endWhenScriptRunsOut) {
  console::HeadlessSettings settings;
  settings.script = ParsedScript(script);
  settings.endWhenScriptRunsOut = endWhenScriptRunsOut;
  backend_ = std::make_unique<console::HeadlessBackend>(std::move(settings));
  // The console gets a bare pointer, so backend_ must stay alive while installed; the destructor
  // uninstalls it before the member is destroyed.
  console::UseBackend(backend_.get());
  console::SetGraphicsMode();
}

HeadlessConsole::~HeadlessConsole() { console::UseBackend(nullptr); }

int RunWithScript(std::string_view script, const std::function<void()>& program,
                  const std::string& toneLogPath) {
  console::HeadlessSettings settings;
  settings.script = ParsedScript(script);
  settings.toneLogPath = toneLogPath;
  console::HeadlessBackend backend(std::move(settings));
  console::UseBackend(&backend);
  console::SetGraphicsMode();
  int status = 0;
  try {
    program();
  } catch (const console::ProgramEnd& end) {
    status = end.status;
  }
  console::UseBackend(nullptr);
  return status;
}

void TypeKeys(std::string_view tokens) {
  std::size_t i = 0;
  while (i < tokens.size()) {
    while (i < tokens.size() && tokens[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < tokens.size() && tokens[i] != ' ') ++i;
    if (i == start) break;
    std::string key;
    if (!console::KeyFromToken(tokens.substr(start, i - start), key)) {
      ADD_FAILURE() << "unknown key token " << tokens.substr(start, i - start);
      continue;
    }
    console::PushKey(key);
  }
}


char CellCharacter(int row, int column) {
  // Cells are 8 x 16 pixels and count from 1: row 2, column 3 starts at (16, 16).
  const int left = 8 * column - 8, top = 16 * row - 16;
  // Blank is tried first, so that another glyph without set pixels cannot be returned for an empty
  // cell.
  if (BlockMatches(left, top, console::Font8x16[' '], 16)) return ' ';
  for (int code = 1; code < 256; ++code) {
    if (code != ' ' && BlockMatches(left, top, console::Font8x16[code], 16)) return static_cast<char>(code);
  }
  return '\1';
}

std::string CellText(int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += CellCharacter(row, column + i);
  return text;
}

int CellColour(int row, int column) {
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 8; ++c) {
      const int pixel = console::PixelAt(8 * column - 8 + c, 16 * row - 16 + r);
      if (pixel != 0) return pixel;
    }
  }
  return 0;
}
