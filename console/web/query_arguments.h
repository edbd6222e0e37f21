// The page's address holds what the command line would: "?seed=7&mute" stands for
// "--seed 7 --mute". Each part of the query is a flag, and its value, when it has one
// after "=", the argument that follows the flag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console {

// The arguments (without the program's name) that a URL's query stands for; the query
// may start with its "?". Percent escapes and "+" for a blank are decoded.
std::vector<std::string> ArgumentsOfQuery(std::string_view query);

// What the page says of a query before the program reads it: its usage for "?help" (status
// 0), a refusal of a name the page does not know (status 2), else nothing (status -1: the
// program reads the query, and refuses what it refuses in its own words).
struct QueryVerdict {
  int status = -1;
  std::string text;
};
QueryVerdict JudgeQuery(std::string_view query);

}  // namespace console
