// Key scripts of headless runs: one command per line, '#' starts a comment.
//   d D ` ~ 1 .           single printable characters stand for themselves
//   ENTER ESC TAB SPACE BACKSPACE UP DOWN LEFT RIGHT PGUP PGDN INS DEL HOME END F1..F10
//   wait SECONDS | shot FILE | dump FILE | quit
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console {

struct ScriptLine {
  enum class Kind { Keys, Wait, Shot, Dump, Quit };
  Kind kind = Kind::Keys;
  std::vector<std::string> keys;  // as PollKey returns them
  double seconds = 0;             // wait
  std::string file;               // shot, dump
  int lineNumber = 0;
};

// The key a token stands for: one character, or NUL plus scan code. False for no key.
bool KeyFromToken(std::string_view token, std::string& key);

// Parses a whole script; on a fault returns false with the message naming the line.
bool ParseKeyScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error);

}  // namespace console
