// Any bytes as a key script. What must hold whatever the bytes:
//   - a refused script names a line of the text in its message;
//   - an accepted one has commands in the order of their lines, each well formed: keys are
//     one printable or control character or NUL plus a scan code, pad presses a player's
//     pad and their place among the keys, waits are finite and not negative, shot and dump
//     name a file;
//   - writing the parsed commands out again and parsing that gives the same commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_codes.h"
#include "console/headless/key_script.h"
#include "fuzz_check.h"

namespace {

using console::ScriptLine;

struct KeyName {
  const char* token;
  std::string key;
};

// The named keys as a script writes them; a character key is its own token.
const std::vector<KeyName>& KeyNames() {
  using namespace console;
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> named = {
        {"ENTER", {KeyEnter}},        {"ESC", {KeyEsc}},     {"TAB", {KeyTab}},
        {"SPACE", " "},               {"BACKSPACE", {KeyBackspace}},
        {"UP", ExtendedKey(ScanUp)},  {"DOWN", ExtendedKey(ScanDown)},
        {"LEFT", ExtendedKey(ScanLeft)}, {"RIGHT", ExtendedKey(ScanRight)},
        {"PGUP", ExtendedKey(ScanPageUp)}, {"PGDN", ExtendedKey(ScanPageDown)},
        {"INS", ExtendedKey(ScanInsert)}, {"DEL", ExtendedKey(ScanDelete)},
        {"HOME", ExtendedKey(ScanHome)}, {"END", ExtendedKey(ScanEnd)},
    };
    static const std::string functionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    for (int n = 1; n <= FunctionKeyCount; ++n) {
      named.push_back({functionKeys[n - 1].c_str(), ExtendedKey(ScanOfFunctionKey(n))});
    }
    return named;
  }();
  return names;
}

std::string TokenOf(const std::string& key) {
  for (const KeyName& name : KeyNames()) {
    if (name.key == key) return name.token;
  }
  FUZZ_CHECK(key.size() == 1 && key[0] > ' ' && key[0] < 127, "a key is a named key or a printable character");
  return key;
}

std::string PadToken(const console::PadPress& press) {
  return "PAD" + std::to_string(press.player) + "-" + std::string(console::PadButtonName(press.button)) +
         (press.holdSeconds > 0 ? "-HOLD" : "");
}

// The keys and pad presses of a line in their order.
std::string KeyTokens(const ScriptLine& line) {
  std::string text;
  std::size_t pad = 0;
  for (std::size_t k = 0; k <= line.keys.size(); ++k) {
    for (; pad < line.pads.size() && line.pads[pad].beforeKey == k; ++pad) text += PadToken(line.pads[pad]) + " ";
    if (k < line.keys.size()) text += TokenOf(line.keys[k]) + " ";
  }
  return text;
}

std::string Rendered(const std::vector<ScriptLine>& lines) {
  std::string text;
  for (const ScriptLine& line : lines) {
    switch (line.kind) {
      case ScriptLine::Kind::Keys:
        text += KeyTokens(line);
        break;
      case ScriptLine::Kind::Wait: {
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.17g", line.seconds);
        text += std::string("wait ") + seconds;
        break;
      }
      case ScriptLine::Kind::Shot: text += "shot " + line.file; break;
      case ScriptLine::Kind::Dump: text += "dump " + line.file; break;
      case ScriptLine::Kind::Quit: text += "quit"; break;
      case ScriptLine::Kind::Serve: text += "serve"; break;
    }
    // The blank keeps a file name that ends in a carriage return from looking like a line
    // end written on another system.
    text += " \n";
  }
  return text;
}

std::size_t LinesIn(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void CheckWellFormed(const std::vector<ScriptLine>& lines, std::string_view text) {
  int previous = 0;
  for (const ScriptLine& line : lines) {
    FUZZ_CHECK(line.lineNumber > previous, "commands keep the order of their lines");
    FUZZ_CHECK(static_cast<std::size_t>(line.lineNumber) <= LinesIn(text), "a command's line is in the text");
    previous = line.lineNumber;
    switch (line.kind) {
      case ScriptLine::Kind::Keys:
        FUZZ_CHECK(!line.keys.empty() || !line.pads.empty(), "a key line has keys or pad presses");
        for (const std::string& key : line.keys) TokenOf(key);
        for (std::size_t p = 0; p < line.pads.size(); ++p) {
          const console::PadPress& press = line.pads[p];
          FUZZ_CHECK(press.player == 1 || press.player == 2, "a pad press is on the pad of a player");
          FUZZ_CHECK(press.beforeKey <= line.keys.size(), "a pad press has its place among the keys");
          FUZZ_CHECK(p == 0 || line.pads[p - 1].beforeKey <= press.beforeKey, "pad presses keep their order");
          FUZZ_CHECK(press.holdSeconds == 0 || press.button == console::PadButton::Back, "only Back is held");
        }
        break;
      case ScriptLine::Kind::Wait:
        FUZZ_CHECK(std::isfinite(line.seconds) && line.seconds >= 0, "a wait is finite and not negative");
        break;
      case ScriptLine::Kind::Shot:
      case ScriptLine::Kind::Dump:
        FUZZ_CHECK(!line.file.empty() && line.file[0] != '#', "a file is named");
        FUZZ_CHECK(line.file.find_first_of(" \t\n") == std::string::npos, "a file name is one token");
        break;
      case ScriptLine::Kind::Quit:
      case ScriptLine::Kind::Serve: break;
    }
  }
}

bool SameCommands(const ScriptLine& a, const ScriptLine& b) {
  return a.kind == b.kind && a.keys == b.keys && a.pads == b.pads && a.seconds == b.seconds && a.file == b.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines;
  std::string error;
  if (!console::ParseKeyScript(text, lines, error)) {
    unsigned lineNumber = 0;
    FUZZ_CHECK(std::sscanf(error.c_str(), "script line %u:", &lineNumber) == 1, "a fault names its line");
    FUZZ_CHECK(lineNumber >= 1 && lineNumber <= LinesIn(text), "the line named is in the text");
    return 0;
  }
  CheckWellFormed(lines, text);

  const std::string again = Rendered(lines);
  std::vector<ScriptLine> reparsed;
  FUZZ_CHECK(console::ParseKeyScript(again, reparsed, error), "a script written from parsed commands parses");
  FUZZ_CHECK(reparsed.size() == lines.size(), "the same number of commands");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(SameCommands(lines[i], reparsed[i]), "the same commands");
    FUZZ_CHECK(reparsed[i].lineNumber == static_cast<int>(i) + 1, "one command per written line");
  }
  return 0;
}
