/*
 * Asks for a number on the text screen until it gets one. ReadNumber collects and echoes keys up
 * to Enter, then hands the line to ParseNumberAnswer; a refused line prints "Redo from start" and
 * the prompt comes again. The typed answer and its echo must change together, since Backspace
 * removes one character from each.
 */
#include "console/read_number.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/console_state.h"

namespace console {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes the cursor back one cell and blanks it, so Backspace removes the echoed character
// even where the answer had wrapped onto the next row. After an echo in column 80 the cursor
// only waits to wrap: that character still stands in the cursor's own cell.
void EraseLastEcho() {
  int row = CursorRow(), column = CursorColumn();
  if (detail::screen.wrapPending) {
    row = detail::screen.row;
    column = detail::screen.column;
  } else if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = TextColumns;
  }
  Locate(row, column);
  PrintText(" ");
  Locate(row, column);
}

}  // namespace

bool ParseNumberAnswer(std::string_view line, double& value) {
  std::size_t begin = 0, end = line.size();
  while (begin < end && line[begin] == ' ') ++begin;
  while (end > begin && line[end - 1] == ' ') --end;
  const std::string_view text = line.substr(begin, end - begin);
  value = 0;
  // The limit counts the blanks at both ends too, as it is held against the untrimmed line.
  if (line.size() > AnswerLimit) return false;
  // An answer that is empty or all blanks is accepted as 0.
  if (text.empty()) return true;

  std::size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits on either side of the point will do: "5." and ".5" pass, while "-", "." and "e5" stop
  // here.
  if (digits == 0) return false;
  std::string number(text.substr(0, i));
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    ++i;
    std::size_t exponentStart = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
    // strtod does not read d as an exponent mark, so each of the four letters becomes e: "1.5D2"
    // is read as "1.5e2", which is 150.
    number += 'e';
    number += text.substr(exponentStart, i - exponentStart);
  }
  if (i != text.size()) return false;
  const double parsed = std::strtod(number.c_str(), nullptr);
  // The answer must fit a float although it is returned as a double: 1e38 passes, 1e39 is refused.
  if (!std::isfinite(parsed) || std::fabs(parsed) > FLT_MAX) return false;
  value = parsed;
  return true;
}

double ReadNumber(std::string_view prompt) {
  for (;;) {
    PrintText(std::string(prompt) + "? ");
    std::string answer;
    bool overlong = false;
    for (;;) {
      const std::string key = WaitForKeyOr(NoDeadline);
      if (key.size() != 1) continue;  // no key, or an extended key
      const char c = key[0];
      if (c == KeyEnter) break;
      if (c == KeyBackspace) {
        if (!answer.empty()) {
          answer.pop_back();
          EraseLastEcho();
        }
      } else if (static_cast<unsigned char>(c) >= 32 && c != 127) {
        if (answer.size() < AnswerLimit) {
          answer += c;
          PrintText(std::string(1, c));
        } else {
          // The extra character is neither kept nor echoed, and Enter then refuses the line
          // instead of using a shortened number.
          overlong = true;
        }
      }
    }
    PrintLine();
    double value = 0;
    if (!overlong && ParseNumberAnswer(answer, value)) return value;
    PrintLine("Redo from start");
  }
}

}  // namespace console
