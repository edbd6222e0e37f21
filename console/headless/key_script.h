// Key scripts of headless runs: one command per line, '#' starts a comment.
//   d D ` ~ 1 .           single printable characters stand for themselves
//   ENTER ESC TAB SPACE BACKSPACE UP DOWN LEFT RIGHT PGUP PGDN INS DEL HOME END F1..F10
//   PAD1-A PAD2-START ...  a press on the pad of player 1 or 2: A B X Y UP DOWN LEFT RIGHT
//                          LB RB START BACK, or BACK-HOLD (Back held PadHoldSeconds)
//   wait SECONDS | shot FILE | dump FILE | quit | serve
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pads/pad_input.h"

namespace console {

// A press on the pad of a player: the button goes down, and up again after holdSeconds.
// Which key it types is the pad table's business when the line runs, as for a real pad.
struct PadPress {
  int player = 1;  // 1 or 2
  PadButton button = PadButton::A;
  double holdSeconds = 0;  // 0: a tap
  std::size_t beforeKey = 0;  // its place among the line's keys: before keys[beforeKey]
  bool operator==(const PadPress&) const = default;
};

struct ScriptLine {
  enum class Kind { Keys, Wait, Shot, Dump, Quit, Serve };
  Kind kind = Kind::Keys;
  std::vector<std::string> keys;  // as PollKey returns them
  std::vector<PadPress> pads;     // in the order of the line, placed among the keys
  double seconds = 0;             // wait
  std::string file;               // shot, dump
  int lineNumber = 0;
};

// The key a token stands for: one character, or NUL plus scan code. False for no key.
bool KeyFromToken(std::string_view token, std::string& key);
// The pad press a token stands for ("PAD2-A", "PAD1-BACK-HOLD"); false for none.
bool PadPressFromToken(std::string_view token, PadPress& press);

// Parses one line of a script (its '\n' not included), numbered `lineNumber`: the command in
// `parsed`, or nothing for a blank line or a comment. On a fault false with the message
// naming the line.
bool ParseScriptLine(std::string_view line, int lineNumber, std::optional<ScriptLine>& parsed, std::string& error);
// The text without the byte-order mark some editors put before a UTF-8 file's first line.
std::string_view WithoutByteOrderMark(std::string_view text);
// Parses a whole script; on a fault returns false with the message naming the line.
bool ParseKeyScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error);

}  // namespace console
