/*
 * Splits a URL's query at each "&" and every part at its first "=", then decodes the pieces.
 * JudgeQuery looks at the names alone and either answers with a text and a status or leaves the
 * query to the program; ArgumentsOfQuery turns the same kind of parts into command-line arguments.
 * Both split before they decode, so an escaped "&" or "=" stays inside its name or value. Each has
 * its own copy of the splitting loop, and the two must stay in step.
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
      // "%41" gives 4 * 16 + 1 = 65, the letter "A"; the digits are skipped next, so they are not
      // read again as text.
      plain += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

constexpr std::string_view PageUsage =
    "The page's address takes its settings after a \"?\", joined by \"&\" (index.html?seed=7&mute):\n"
    "  seed=N          seed the random numbers with N (a whole number from 0 to\n"
    "                  4294967295) instead of the clock: the same building each time\n"
    "  mute            no sound\n"
    "  first-pad=N     the first gamepad plays player N (1 or 2, default 2)\n"
    "  help            this text\n"
    "  version         the program's version\n"
    "The page's files (index.html, page.js, page_speaker.js, touch_controls.js,\n"
    "speaker_worklet.js, snorvels.js, snorvels.wasm, speaker.wasm, the five picture files\n"
    "and the icons) lie together in one folder of the web server.\n";

// The names the page takes; the program refuses, in its own words, what it knows and the
// page cannot do (network play, headless runs).
constexpr std::string_view PageNames[] = {"seed", "mute", "first-pad", "version", "computer"};
constexpr std::string_view ProgramNames[] = {"host", "join", "watch", "code", "no-router", "headless", "script",
                                             "tone-log", "scale", "fullscreen"};

bool Listed(std::string_view name, const auto& names) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

QueryVerdict JudgeQuery(std::string_view query) {
  std::vector<std::string> names;
  // Only the parts' names: a value may look like anything.
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view part = query.substr(0, end);
    // Drops the part and its "&". The last part has no "&" after it, and the minimum keeps the cut
    // within the view: for "mute", 4 and not 5.
    query.remove_prefix(std::min(end + 1, query.size()));
    if (!part.empty()) names.push_back(Decoded(part.substr(0, part.find('='))));
  }
  // Help has a pass of its own before the names are checked, so "?foo&help" shows the usage and
  // does not refuse "foo".
  for (const std::string& name : names) {
    if (name == "help" || name == "h") return {0, std::string(PageUsage)};
  }
  for (const std::string& name : names) {
    if (!Listed(name, PageNames) && !Listed(name, ProgramNames)) {
      return {2, "The page's address asks for '" + name + "', which the page does not know.\n" +
                     std::string(PageUsage)};
    }
  }
  return {};
}

std::vector<std::string> ArgumentsOfQuery(std::string_view query) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  std::vector<std::string> arguments;
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view part = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (part.empty()) continue;
    const std::size_t equals = part.find('=');
    arguments.push_back("--" + Decoded(part.substr(0, equals)));
    // "mute" adds no value, while "mute=" adds an empty argument after the flag.
    if (equals != std::string_view::npos) arguments.push_back(Decoded(part.substr(equals + 1)));
  }
  return arguments;
}

}  // namespace console
