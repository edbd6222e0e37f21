// The page's address as the program's command line: "?seed=7&mute" is "--seed 7 --mute".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/web/query_arguments.h"

using console::ArgumentsOfQuery;

namespace {

struct QueryCase {
  const char* query;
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
