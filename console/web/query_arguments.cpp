/*
 * Splits the query at each "&", then each part at its first "=", and decodes the pieces only
 * afterwards, so an escaped "%26" or "%3D" stays inside its name or value.
 */
#include "console/web/query_arguments.h"

#include <algorithm>

namespace console {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// As a browser's URLSearchParams decodes: a "%" not followed by two hex digits stays itself.
std::string Decoded(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      plain += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      plain += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

}  // namespace

std::vector<std::string> ArgumentsOfQuery(std::string_view query) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  std::vector<std::string> arguments;
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view part = query.substr(0, end);
    // The last part has no "&" after it, so end + 1 would pass the view's end.
    query.remove_prefix(std::min(end + 1, query.size()));
    if (part.empty()) continue;
    const std::size_t equals = part.find('=');
    arguments.push_back("--" + Decoded(part.substr(0, equals)));
    // "seed=" still adds an empty value after "--seed"; "mute" adds none.
    if (equals != std::string_view::npos) arguments.push_back(Decoded(part.substr(equals + 1)));
  }
  return arguments;
}

}  // namespace console
