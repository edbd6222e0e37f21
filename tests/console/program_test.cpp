#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/program/program.h"
#include "support/file_permissions.h"
#include "support/test_folder.h"

namespace {

// Runs the program's entry on these arguments; the program itself is `run`.
int RunEntry(std::vector<std::string> arguments, const std::function<void(const console::RunSettings&)>& run) {
  arguments.insert(arguments.begin(), "snorvels");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return console::RunProgram(static_cast<int>(arguments.size()), argv.data(), {nullptr, run, nullptr, {}});
}

class ProgramEntry : public testing::Test {
 protected:
  void SetUp() override { std::ofstream(folder_.File("quit.txt")) << "quit\n"; }
  std::string Script() const { return folder_.File("quit.txt"); }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  TestFolder folder_;
};

TEST_F(ProgramEntry, MemoryRunningOutEndsTheRunWithStatus1AndAMessage) {
  testing::internal::CaptureStderr();
  const int status = RunEntry({"--headless", "--script", Script()}, [](const console::RunSettings&) { throw std::bad_alloc(); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "snorvels: out of memory\n");
}

// A tone log whose reader has gone (a pipe into `head`) is a file that cannot be written: the
// run ends with status 2 and a message naming it, not by the signal a closed pipe sends.
TEST_F(ProgramEntry, AToneLogWhoseReaderHasGoneEndsTheRunWithStatus2NamingIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string log = "/proc/self/fd/" + std::to_string(ends[1]);
  testing::internal::CaptureStderr();
  const int status = RunEntry({"--headless", "--script", Script(), "--tone-log", log}, [&](const console::RunSettings&) {
    close(ends[0]);
    for (int i = 0; i < 10000; ++i) console::Tone(440, 1);  // more than any buffer on the way holds
  });
  const std::string errors = testing::internal::GetCapturedStderr();
  close(ends[1]);
  EXPECT_EQ(status, 2);
  EXPECT_NE(errors.find("the tone log '" + log + "' cannot be written: its reader has closed it"), std::string::npos)
      << errors;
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

// Whatever stands under the name of the script or of the tone log, the run ends before it
// starts with status 2 and a message naming the file and why. The states that need
// permissions to hold are checked with root's override of them given up.
TEST_F(ProgramEntry, ScriptsAndToneLogsThatCannotServeAreRefusedWithTheReason) {
  namespace fs = std::filesystem;
  const fs::path sub = folder() / "sub";
  const struct {
    const char* state;
    bool toneLog;  // else the script
    std::function<void(const fs::path& file)> make;
    const char* reason;
  } cases[] = {
      {"missing", false, [](const fs::path&) {}, "does not exist"},
      {"unreadable", false, [](const fs::path& file) { std::ofstream(file) << "quit\n"; fs::permissions(file, fs::perms::none); },
       "cannot be read: permission denied"},
      {"a folder", false, [](const fs::path& file) { fs::create_directory(file); }, "is a folder"},
      {"a link that loops", false, [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       "is a symbolic link that loops"},
      {"in a folder that may not be searched", false,
       [](const fs::path& file) { std::ofstream(file) << "quit\n"; fs::permissions(file.parent_path(), fs::perms::owner_read); },
       "may not be searched (permission denied)"},
      {"growing while it is read", false, [](const fs::path& file) { fs::create_symlink("/proc/self/status", file); },
       "changed its size while it was read"},
      {"a folder", true, [](const fs::path& file) { fs::create_directory(file); }, "is a folder"},
      {"not writable", true, [](const fs::path& file) { std::ofstream{file}; fs::permissions(file, fs::perms::owner_read); },
       "cannot be written: permission denied"},
      {"in a folder that is missing", true, [](const fs::path&) {}, "cannot be made: its folder does not exist"},
      {"a FIFO nobody reads", true, [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       "is a FIFO that nobody reads"},
      {"in a folder that may not be searched", true,
       [](const fs::path& file) { fs::permissions(file.parent_path(), fs::perms::owner_read); },
       "may not be searched (permission denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.toneLog ? "tone log " : "script ") + c.state);
    fs::create_directory(sub);
    const fs::path file = std::string(c.state) == "in a folder that is missing" ? sub / "none" / "file" : sub / "file";
    c.make(file);
    std::vector<std::string> arguments = {"--headless", "--script", c.toneLog ? Script() : file.string()};
    if (c.toneLog) arguments.insert(arguments.end(), {"--tone-log", file.string()});
    bool ran = false;
    int status = 0;
    std::string errors;
    {
      const PermissionsApply permissions;
      ASSERT_TRUE(permissions.holds()) << "cannot give up the override of file permissions";
      testing::internal::CaptureStderr();
      status = RunEntry(arguments, [&](const console::RunSettings&) { ran = true; });
      errors = testing::internal::GetCapturedStderr();
    }
    fs::permissions(sub, fs::perms::owner_all);
    fs::remove_all(sub);
    EXPECT_EQ(status, 2) << errors;
    EXPECT_FALSE(ran);
    const std::string what = c.toneLog ? "the tone log '" : "the script '";
    EXPECT_EQ(errors.rfind("snorvels: " + what + file.string() + "' ", 0), 0u) << errors;
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
  }
}

}  // namespace
