// Any bytes as the program's command line: the arguments are the input split at NUL bytes
// (at most 16). The program behind it is a small one that seeds the random numbers, polls a
// few keys and sounds a tone; the window is a stand-in that opens nothing. Files named on
// the command line are taken inside a folder of the target's own (a name's slashes become
// underscores): scripts from its top, where a few scripts and a folder lie, tone logs from
// a folder below it, so a log never overwrites a script; standard input is a short script. What must hold whatever the arguments:
//   - the run ends with status 0, 1 (only for the missing display) or 2, and its message is
//     short: a stop names what was wrong in one line or two, plus the usage;
//   - status 2 comes with a message, and --help and --version print on standard output only;
//   - a program that runs got a seed that is a whole number from 0 to 4294967295 when one
//     was given, and a window only with a scale from 0 to 16.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/program/program.h"
#include "fuzz_check.h"

namespace {

constexpr std::size_t MaxArguments = 16;
constexpr std::size_t LongestMessage = 4096;

struct Setting {
  std::string folder;
  int script = -1;  // the standard input's script
};

const Setting& TheSetting() {
  static const Setting* setting = [] {
    auto* made = new Setting;
    std::string pattern = (std::filesystem::temp_directory_path() / "snorvels-fuzz-args-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "a temporary folder");
    made->folder = pattern;
    const std::filesystem::path folder = made->folder;
    std::ofstream(folder / "quit") << "quit\n";
    std::ofstream(folder / "keys") << "ENTER\nd d\nwait 0.5\ndump dump.json\nshot shot.png\n";
    std::ofstream(folder / "bad") << "ENTER\nwait soon\n";
    std::filesystem::create_directory(folder / "folder");
    std::filesystem::create_directories(folder / "logs" / "folder");
    std::ofstream(folder / "stdin") << "d\nwait 0.1\n";
    made->script = open((folder / "stdin").c_str(), O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(made->script >= 0, "the script for standard input");
    std::filesystem::current_path(folder);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(TheSetting().folder, ignored);
    });
    return made;
  }();
  return *setting;
}

// A name inside a folder of the target's: no way out of it, and never empty.
std::string Inside(const std::string& folder, std::string name) {
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name.assign(1, '_');
  std::string path = folder;
  path += '/';
  path += name;
  return path;
}

std::vector<std::string> ArgumentsOf(const std::uint8_t* data, std::size_t size, const Setting& setting) {
  std::vector<std::string> arguments = {"snorvels"};
  std::string current;
  for (std::size_t i = 0; i <= size && arguments.size() <= MaxArguments; ++i) {
    if (i == size || data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  // Network play would listen on ports and reach other machines; its flags become plain
  // bad arguments here (the network tests drive them over the loopback address).
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--host" || arguments[i] == "--join" || arguments[i] == "--watch") arguments[i] += "-off";
  }
  for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
    if (arguments[i + 1] == "-") continue;
    if (arguments[i] == "--script") arguments[i + 1] = Inside(setting.folder, arguments[i + 1]);
    if (arguments[i] == "--tone-log") arguments[i + 1] = Inside(setting.folder + "/logs", arguments[i + 1]);
  }
  return arguments;
}

// Reads a captured stream back and empties it.
std::string Drained(int descriptor) {
  std::string text;
  lseek(descriptor, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  FUZZ_CHECK(ftruncate(descriptor, 0) == 0, "emptying a captured stream");
  lseek(descriptor, 0, SEEK_SET);
  return text;
}

struct Outcome {
  int status = 0;
  std::string out, errors;
  bool ran = false, windowAsked = false;
};

Outcome Run(std::vector<std::string> arguments, const Setting& setting) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Outcome outcome;
  console::ProgramParts parts;
  parts.openWindow = [&](const console::WindowSettings& window) -> std::unique_ptr<console::Backend> {
    FUZZ_CHECK(window.scale >= 0 && window.scale <= 16, "a window is asked for with a scale from 0 to 16");
    outcome.windowAsked = true;
    return nullptr;
  };
  parts.run = [&](const console::RunSettings& run) {
    outcome.ran = true;
    if (run.seed) {
      const double seed = *run.seed;
      FUZZ_CHECK(seed >= 0 && seed <= 4294967295.0 && seed == std::floor(seed), "a seed is a whole number in range");
    }
    console::SeedRandom(console::StartingSeed(run));
    for (int poll = 0; poll < 5; ++poll) console::PollKey();
    console::Tone(440, 1);
  };
  parts.dumpState = [] { return std::string("{}"); };

  // Standard input, output and error of the run are files of the target's own.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedIn = dup(STDIN_FILENO), savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
  std::FILE* out = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  FUZZ_CHECK(out != nullptr && errors != nullptr, "files for the run's output");
  lseek(setting.script, 0, SEEK_SET);
  dup2(setting.script, STDIN_FILENO);
  dup2(fileno(out), STDOUT_FILENO);
  dup2(fileno(errors), STDERR_FILENO);
  outcome.status = console::RunProgram(static_cast<int>(arguments.size()), argv.data(), parts);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedIn, STDIN_FILENO);
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedIn);
  close(savedOut);
  close(savedErr);
  outcome.out = Drained(fileno(out));
  outcome.errors = Drained(fileno(errors));
  std::fclose(out);
  std::fclose(errors);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setting& setting = TheSetting();
  const std::vector<std::string> arguments = ArgumentsOf(data, size, setting);
  const Outcome outcome = Run(arguments, setting);

  FUZZ_CHECK(outcome.status == 0 || outcome.status == 1 || outcome.status == 2, "the status is 0, 1 or 2");
  if (outcome.status == 1) {
    FUZZ_CHECK(outcome.windowAsked && !outcome.ran, "status 1 only when no window opens");
  }
  if (outcome.status == 2) FUZZ_CHECK(outcome.errors.rfind("snorvels: ", 0) == 0, "status 2 comes with a message");
  FUZZ_CHECK(outcome.errors.size() <= LongestMessage, "a message stays short");
  const bool asksHelp = arguments.size() > 1 && (arguments[1] == "--help" || arguments[1] == "--version");
  if (asksHelp) {
    FUZZ_CHECK(outcome.status == 0 && !outcome.out.empty() && outcome.errors.empty(),
               "--help and --version print on standard output");
  }
  return 0;
}
