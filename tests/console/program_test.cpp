#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "console/program.h"
#include "support/test_folder.h"

namespace {

// Runs the program's entry on these arguments; the program itself is `run`.
int RunEntry(std::vector<std::string> arguments, const std::function<void(const console::RunSettings&)>& run) {
  arguments.insert(arguments.begin(), "snorvels");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return console::RunProgram(static_cast<int>(arguments.size()), argv.data(), {nullptr, run, nullptr});
}

class ProgramEntry : public testing::Test {
 protected:
  void SetUp() override { std::ofstream(folder_.File("quit.txt")) << "quit\n"; }
  std::string Script() const { return folder_.File("quit.txt"); }

 private:
  TestFolder folder_;
};

TEST_F(ProgramEntry, MemoryRunningOutEndsTheRunWithStatus1AndAMessage) {
  testing::internal::CaptureStderr();
  const int status = RunEntry({"--headless", "--script", Script()}, [](const console::RunSettings&) { throw std::bad_alloc(); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "snorvels: out of memory\n");
}

// --seed and --scale take plain decimal whole numbers in their stated ranges; anything
// else (a sign, a fraction, an exponent, hex, nan, inf, a number past the range) is refused
// with status 2 before anything runs. Without a display a good --scale ends with status 1.
TEST_F(ProgramEntry, NumbersOnTheCommandLineAreWholeAndInTheirRange) {
  const struct {
    const char* flag;
    const char* value;
    int status;
  } cases[] = {
      {"--seed", "0", 0},   {"--seed", "4294967295", 0}, {"--seed", "1234", 0},  {"--seed", "4294967296", 2},
      {"--seed", "-1", 2},  {"--seed", "+1", 2},         {"--seed", "1.0", 2},   {"--seed", "1e3", 2},
      {"--seed", "0x10", 2}, {"--seed", "nan", 2},       {"--seed", "inf", 2},   {"--seed", "1e400", 2},
      {"--seed", " 1", 2},  {"--seed", "", 2},           {"--scale", "1", 1},    {"--scale", "16", 1},
      {"--scale", "0", 2},  {"--scale", "17", 2},        {"--scale", "2.0", 2},  {"--scale", "nan", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " '" + c.value + "'");
    const bool seed = c.flag == std::string("--seed");
    std::vector<std::string> arguments = {c.flag, c.value};
    if (seed) arguments.insert(arguments.end(), {"--headless", "--script", Script()});
    double seedUsed = -1;
    testing::internal::CaptureStderr();
    const int status = RunEntry(arguments, [&](const console::RunSettings& settings) { seedUsed = console::StartingSeed(settings); });
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << errors;
    if (c.status == 2) {
      EXPECT_NE(errors.find(std::string(c.flag) + " takes a whole number"), std::string::npos) << errors;
    }
    if (seed && c.status == 0) {
      EXPECT_EQ(seedUsed, std::strtod(c.value, nullptr));
    }
  }
}

}  // namespace
