/*
 * Quoted walks the text from the front, asking PrintableSequence how many bytes form the next
 * printable character; on 0 it escapes one byte and tries again from the byte after it.
 */
#include "console/files/printable.h"

#include <cstdio>

namespace console {
namespace {

// The length of the valid UTF-8 sequence of a printable character at the start of `text`,
// or 0 when the first byte must be escaped.
std::size_t PrintableSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first >= 0x20 && first < 0x7F) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code = first & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // E2 82 AC gives 0x2, 0x82, then 0x20AC, the euro sign.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 AF decodes to 0x2F, below 0x800, and is refused: a character has one valid spelling.
  const bool overlong = code < smallest[length];
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool control = code >= 0x80 && code < 0xA0;  // C1 controls move a terminal too
  if (overlong || surrogate || control || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string Quoted(std::string_view text, std::size_t most) {
  std::string quoted = "'";
  std::size_t characters = 0, i = 0;
  while (i < text.size() && characters < most) {
    const std::size_t length = PrintableSequence(text.substr(i));
    if (length == 0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i]));
      quoted += escape;
      i += 1;
    } else {
      if (text[i] == '\\') quoted += '\\';
      quoted.append(text, i, length);
      i += length;
    }
    // An escape counts as one character, though it prints as four.
    ++characters;
  }
  quoted += "'";
  // Bytes left over mean the text was cut: 50 letters with `most` 40 give 40 letters and "... (50
  // bytes)".
  if (i < text.size()) quoted += "... (" + std::to_string(text.size()) + " bytes)";
  return quoted;
}

}  // namespace console
