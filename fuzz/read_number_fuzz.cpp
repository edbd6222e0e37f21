// Any bytes as keys typed into a number question on a headless console.
//
// Input: each byte is a key; a NUL byte takes the next byte as the scan code of an extended
// key. The keys arrive in bursts of up to 16, each when the program waits again, as a key
// script delivers them. A model of the line editor says which answers were ended with Enter:
// printable characters are echoed while the line is shorter than the limit (a line typed past
// it is refused whole), Backspace removes the last one, other keys do nothing. What must hold:
//   - ReadNumber returns the value of the first ended answer that is one number, with the
//     cursor at the start of a line, and keeps asking while none is;
//   - no typing ever stops the run, and the cursor stays on the screen.
#include <cstdint>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless/key_script.h"
#include "console/read_number.h"
#include "fuzz_check.h"

namespace {

constexpr std::size_t BurstKeys = 16;

std::vector<std::string> KeysOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      keys.push_back(std::string{'\0', static_cast<char>(data[++i])});
    } else if (data[i] != 0) {
      keys.push_back(std::string(1, static_cast<char>(data[i])));
    }
  }
  return keys;
}

std::vector<console::ScriptLine> Bursts(const std::vector<std::string>& keys) {
  std::vector<console::ScriptLine> script;
  for (std::size_t i = 0; i < keys.size(); i += BurstKeys) {
    console::ScriptLine line;
    line.lineNumber = static_cast<int>(script.size()) + 1;
    for (std::size_t k = i; k < keys.size() && k < i + BurstKeys; ++k) line.keys.push_back(keys[k]);
    script.push_back(std::move(line));
  }
  return script;
}

struct Expected {
  bool answered = false;  // some ended line is one number
  double value = 0;
};

Expected ModelOfTyping(const std::vector<std::string>& keys) {
  std::string line;
  bool overlong = false;
  for (const std::string& key : keys) {
    if (key.size() != 1) continue;
    const auto c = static_cast<unsigned char>(key[0]);
    if (c == console::KeyEnter) {
      double value = 0;
      if (!overlong && console::ParseNumberAnswer(line, value)) return {true, value};
      line.clear();
      overlong = false;
    } else if (c == console::KeyBackspace) {
      if (!line.empty()) line.pop_back();
    } else if (c >= 32 && c != 127) {
      if (line.size() < console::AnswerLimit) {
        line += static_cast<char>(c);
      } else {
        overlong = true;
      }
    }
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> keys = KeysOf(data, size);
  const Expected expected = ModelOfTyping(keys);

  FuzzConsole console(Bursts(keys), true);
  console::Locate(23, 1);
  bool returned = false;
  double value = 0;
  int status = -1;
  try {
    value = console::ReadNumber("Nieuwe kans (in %)");
    returned = true;
  } catch (const console::ProgramEnd& end) {
    status = end.status;
  }
  FUZZ_CHECK(returned || status == 0, "typing never stops the run");
  FUZZ_CHECK(returned == expected.answered, "ReadNumber returns exactly when a number was entered");
  if (returned) {
    FUZZ_CHECK(value == expected.value, "the value of the first answer that is one number");
    FUZZ_CHECK(console::CursorColumn() == 1, "the answer ends its line");
  }
  FUZZ_CHECK(console::CursorRow() >= 1 && console::CursorRow() <= console::TextRows, "the cursor row is on the screen");
  FUZZ_CHECK(console::CursorColumn() >= 1 && console::CursorColumn() <= console::TextColumns,
             "the cursor column is on the screen");
  return 0;
}
