/*
 * Turns key script text into ScriptLine commands. A line is cut into blank-separated tokens, and
 * the first one decides the rest: a lower-case command word takes its own arguments, while any
 * other makes the whole line keys and pad presses. Faults travel up as false with a message naming
 * the line, and no state is kept between calls.
 */
#include "console/headless/key_script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "console/backend.h"
#include "console/console.h"
#include "console/gamepad.h"
#include "console/key_codes.h"
#include "console/files/printable.h"

namespace console {
namespace {

// Names in the table must be upper case, since KeyFromToken upper-cases a token before comparing.
// A code of 0 is what marks an extended key.
struct NamedKey {
  std::string_view name;
  char code;       // the character, or 0 for an extended key
  char scanCode;
};

// F1 ... F10 are read by FunctionKey.
constexpr NamedKey NamedKeys[] = {
    {"ENTER", KeyEnter, 0},  {"ESC", KeyEsc, 0},    {"TAB", KeyTab, 0},      {"SPACE", ' ', 0},
    {"BACKSPACE", KeyBackspace, 0}, {"UP", 0, ScanUp}, {"DOWN", 0, ScanDown}, {"LEFT", 0, ScanLeft},
    {"RIGHT", 0, ScanRight}, {"PGUP", 0, ScanPageUp}, {"PGDN", 0, ScanPageDown},
    {"INS", 0, ScanInsert}, {"DEL", 0, ScanDelete}, {"HOME", 0, ScanHome}, {"END", 0, ScanEnd},
};

// "F1" ... "F10", already upper-cased: the function key's number, else 0.
int FunctionKey(std::string_view upper) {
  // Comparing whole strings refuses forms such as "F01", which reading the digits as a number
  // would let through.
  for (int n = 1; n <= FunctionKeyCount; ++n) {
    if (upper == "F" + std::to_string(n)) return n;
  }
  return 0;
}

// The tokens of a line up to a comment ('#' starts one, to the end of the line), and at most
// `most` of them: a line of millions of tokens is refused without holding them all.
std::vector<std::string_view> Tokens(std::string_view line, std::size_t most) {
  // The tokens are views into `line`, so they are valid only as long as its text is.
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size() && tokens.size() < most) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line lead here with nothing left to take.
    if (i == start) break;
    // Only a '#' that begins a token starts a comment: "a#b" stays one token.
    if (line[start] == '#') break;
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char matters: std::toupper is undefined for negative values other than
  // EOF, which bytes above 127 can be as plain char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// strtod needs a terminated string, hence the copy. It must consume all of it, so "2s" fails, and
// infinities, NaN and negative numbers are refused. `seconds` may be overwritten even when the
// result is false.
bool ParseSeconds(std::string_view text, double& seconds) {
  const std::string copy(text);
  char* end = nullptr;
  seconds = std::strtod(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(seconds) && seconds >= 0 &&
         seconds <= 1e7;
}

std::string Fault(int lineNumber, std::string_view what) {
  return "script line " + std::to_string(lineNumber) + ": " + std::string(what);
}

}  // namespace

// A single character keeps its case, so "d" and "D" are different keys, while names match in
// either case. The range 33 to 126 leaves out the blank, which is written SPACE. On false `key` is
// untouched.
bool KeyFromToken(std::string_view token, std::string& key) {
  if (token.size() == 1) {
    const auto c = static_cast<unsigned char>(token[0]);
    if (c < 33 || c > 126) return false;
    key.assign(1, token[0]);
    return true;
  }
  const std::string upper = Upper(token);
  for (const NamedKey& named : NamedKeys) {
    if (named.name != upper) continue;
    key = named.code != 0 ? std::string(1, named.code) : ExtendedKey(named.scanCode);
    return true;
  }
  if (const int n = FunctionKey(upper); n != 0) {
    key = ExtendedKey(ScanOfFunctionKey(n));
    return true;
  }
  return false;
}

// The length is tested first, so that indexes 3 and 4 exist. "pad2-back-hold" becomes player 2,
// button "BACK" and a hold of PadHoldSeconds. Only BACK has its hold suffix cut off; with other
// buttons the suffix stays part of the name looked up.
bool PadPressFromToken(std::string_view token, PadPress& press) {
  const std::string upper = Upper(token);
  constexpr std::string_view Hold = "-HOLD";
  if (upper.size() < 5 || upper.compare(0, 3, "PAD") != 0 || (upper[3] != '1' && upper[3] != '2') || upper[4] != '-') {
    return false;
  }
  std::string_view button = std::string_view(upper).substr(5);
  press.holdSeconds = 0;
  if (button == "BACK-HOLD") {
    button.remove_suffix(Hold.size());
    press.holdSeconds = PadHoldSeconds;
  }
  const std::optional<PadButton> named = PadButtonNamed(button);
  if (!named) return false;
  press.player = upper[3] - '0';
  press.button = *named;
  return true;
}

// True with `parsed` empty means there is nothing to run, which callers must tell apart from a
// fault. Command words match in lower case only: "WAIT" is read as a key name and refused.
bool ParseScriptLine(std::string_view line, int lineNumber, std::optional<ScriptLine>& parsed, std::string& error) {
  parsed.reset();
  // Lines that end in "\r\n" arrive with the '\r' still on.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // One token more than the buffer holds is enough for the check below to see that a line is too
  // long.
  const std::vector<std::string_view> tokens = Tokens(line, KeyBufferSize + 1);
  if (tokens.empty()) return true;

  ScriptLine command;
  command.lineNumber = lineNumber;
  const std::string_view word = tokens[0];
  if (word == "wait" || word == "shot" || word == "dump") {
    if (tokens.size() != 2) {
      error = Fault(lineNumber, std::string(word) + " takes one argument");
      return false;
    }
    if (word == "wait") {
      command.kind = ScriptLine::Kind::Wait;
      if (!ParseSeconds(tokens[1], command.seconds)) {
        error = Fault(lineNumber, "wait needs a number of seconds, not " + Quoted(tokens[1]));
        return false;
      }
    } else {
      command.kind = word == "shot" ? ScriptLine::Kind::Shot : ScriptLine::Kind::Dump;
      // The path is one token, so it cannot contain blanks.
      command.file = tokens[1];
    }
  } else if (word == "quit" || word == "serve") {
    if (tokens.size() != 1) {
      error = Fault(lineNumber, std::string(word) + " takes no argument");
      return false;
    }
    command.kind = word == "quit" ? ScriptLine::Kind::Quit : ScriptLine::Kind::Serve;
  } else {
    // The keys of a line go into the buffer at once; more than it holds would be lost.
    if (tokens.size() > KeyBufferSize) {
      error = Fault(lineNumber, "more keys on one line than the " + std::to_string(KeyBufferSize) +
                                    " the keyboard buffer holds");
      return false;
    }
    // Pad presses counted toward the limit above as well as keys.
    for (const std::string_view token : tokens) {
      std::string key;
      PadPress press;
      if (PadPressFromToken(token, press)) {
        // The number of keys so far is the press's place: in "d PAD1-A w" it is 1, before w.
        press.beforeKey = command.keys.size();
        command.pads.push_back(press);
        continue;
      }
      if (!KeyFromToken(token, key)) {
        error = Fault(lineNumber, "unknown key " + Quoted(token));
        return false;
      }
      command.keys.push_back(std::move(key));
    }
  }
  parsed = std::move(command);
  return true;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  // Some editors open a UTF-8 file with a byte-order mark; it is no part of line 1.
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
  return text;
}

// Blank and comment lines are counted but not stored, so messages give the line number an editor
// shows. After a fault `lines` still holds the commands before it.
bool ParseKeyScript(std::string_view text, std::vector<ScriptLine>& lines, std::string& error) {
  lines.clear();
  text = WithoutByteOrderMark(text);
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::optional<ScriptLine> parsed;
    if (!ParseScriptLine(line, lineNumber, parsed, error)) return false;
    if (parsed) lines.push_back(std::move(*parsed));
  }
  return true;
}

}  // namespace console
