// The page's address as the program's command line: "?seed=7&mute" is "--seed 7 --mute".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/web/query_arguments.h"

using console::ArgumentsOfQuery;

namespace {

struct QueryCase {
  const char* query;
  // Empty strings count: "seed=" gives two arguments, the second empty, but "host" gives one.
  std::vector<std::string> arguments;
};

TEST(QueryArguments, EachPartIsAFlagAndItsValueTheArgumentAfter) {
  const QueryCase cases[] = {
      {"", {}},
      {"?", {}},
      {"?seed=7", {"--seed", "7"}},
      {"seed=7", {"--seed", "7"}},
      {"?seed=7&mute", {"--seed", "7", "--mute"}},
      {"?mute&first-pad=1", {"--mute", "--first-pad", "1"}},
      {"?computer=2:hard", {"--computer", "2:hard"}},
      {"?&&mute&", {"--mute"}},
      {"?seed=", {"--seed", ""}},
      {"?seed=1=2", {"--seed", "1=2"}},
      {"?host", {"--host"}},
      {"?join=192.0.2.1%3A7654&code=K7MQ+2X9R", {"--join", "192.0.2.1:7654", "--code", "K7MQ 2X9R"}},
      {"?seed=%37", {"--seed", "7"}},
      {"?seed=%3", {"--seed", "%3"}},
      {"?seed=%zz7", {"--seed", "%zz7"}},
      {"?a%26b=c%3Dd", {"--a&b", "c=d"}},
  };
  for (const QueryCase& c : cases) {
    EXPECT_EQ(ArgumentsOfQuery(c.query), c.arguments) << c.query;
  }
}

}  // namespace

namespace {

struct VerdictCase {
  const char* query;
  int status;
  const char* says;  // a piece of the text, "" for none
};

// The page speaks of its address: ?help is the page's usage, an unknown name is refused
// with it; what the program knows (its values, network play) is the program's to judge.
TEST(QueryVerdict, HelpAndUnknownNamesAreThePagesWords) {
  const VerdictCase cases[] = {
      {"", -1, ""},
      {"?seed=7&mute", -1, ""},
      {"?seed=seven", -1, ""},
      {"?host", -1, ""},
      {"?first-pad=1&version", -1, ""},
      {"?help", 0, "The page's address takes its settings after a \"?\""},
      {"?seed=7&h", 0, "seed=N"},
      {"?colour", 2, "The page's address asks for 'colour', which the page does not know."},
      {"?seed=7&colour=red", 2, "'colour'"},
      {"?mute=help", -1, ""},
      {"?%68elp", 0, "help            this text"},
  };
  for (const VerdictCase& c : cases) {
    const console::QueryVerdict verdict = console::JudgeQuery(c.query);
    EXPECT_EQ(verdict.status, c.status) << c.query;
    EXPECT_NE(verdict.text.find(c.says), std::string::npos) << c.query << ": " << verdict.text;
    EXPECT_EQ(verdict.text.find("--"), std::string::npos) << c.query << ": " << verdict.text;
    EXPECT_EQ(verdict.text.find("SNORVELS_DATA"), std::string::npos) << c.query;
  }
}

}  // namespace
