#include "console/program.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/key_script.h"
#include "console/stop_signals.h"

namespace console {
namespace {

constexpr std::string_view Usage =
    "usage: snorvels [options]\n"
    "  --headless         no window and no sound; keys come from --script\n"
    "  --script FILE      the key script (- for standard input); needs --headless\n"
    "  --seed N           seed the random numbers with N instead of the clock\n"
    "  --tone-log FILE    headless: one line per tone, CLOCK FREQUENCY TICKS\n"
    "  --scale N          window: N times 640 x 480\n"
    "  --fullscreen       window: start in full screen (Alt+Enter switches)\n"
    "  --mute             window: no sound\n"
    "  --help, --version\n";

struct Arguments {
  bool headless = false;
  std::string script;
  std::string toneLog;
  WindowSettings window;
  RunSettings run;
};

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return *text != '\0' && *end == '\0';
}

// Returns the exit status to stop with, or -1 to go on.
int ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    const bool hasValue = i + 1 < argc;
    double number = 0;
    if (flag == "--help") {
      std::cout << Usage;
      return 0;
    } else if (flag == "--version") {
      std::cout << "snorvels 1.0.0\n";
      return 0;
    } else if (flag == "--headless") {
      arguments.headless = true;
    } else if (flag == "--fullscreen") {
      arguments.window.fullscreen = true;
    } else if (flag == "--mute") {
      arguments.window.mute = true;
    } else if (flag == "--script" && hasValue) {
      arguments.script = argv[++i];
    } else if (flag == "--tone-log" && hasValue) {
      arguments.toneLog = argv[++i];
    } else if (flag == "--seed" && hasValue && ParseNumber(argv[i + 1], number)) {
      arguments.run.seed = number;
      ++i;
    } else if (flag == "--scale" && hasValue && ParseNumber(argv[i + 1], number) && number >= 1 &&
               number <= 16 && number == static_cast<int>(number)) {
      arguments.window.scale = static_cast<int>(number);
      ++i;
    } else {
      std::cerr << "snorvels: bad argument '" << flag << "'\n" << Usage;
      return 2;
    }
  }
  if (arguments.headless && arguments.script.empty()) {
    std::cerr << "snorvels: --headless needs --script FILE\n";
    return 2;
  }
  if (!arguments.headless && (!arguments.script.empty() || !arguments.toneLog.empty())) {
    std::cerr << "snorvels: --script and --tone-log need --headless\n";
    return 2;
  }
  return -1;
}

bool ReadScript(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

int RunOn(Backend& backend, const ProgramParts& parts, const RunSettings& settings) {
  UseBackend(&backend);
  try {
    parts.run(settings);
    backend.AtProgramEnd();
  } catch (const ProgramEnd& end) {
    UseBackend(nullptr);
    return end.status;
  }
  UseBackend(nullptr);
  return 0;
}

}  // namespace

double StartingSeed(const RunSettings& settings) { return settings.seed ? *settings.seed : ClockSeconds(); }

int RunProgram(int argc, char** argv, const ProgramParts& parts) {
  Arguments arguments;
  if (const int status = ParseArguments(argc, argv, arguments); status >= 0) return status;

  try {
    if (arguments.headless) {
      std::string text, error;
      HeadlessSettings settings;
      if (!ReadScript(arguments.script, text)) {
        std::cerr << "snorvels: cannot read the script " << arguments.script << "\n";
        return 2;
      }
      if (!ParseKeyScript(text, settings.script, error)) {
        std::cerr << "snorvels: " << error << "\n";
        return 2;
      }
      settings.toneLogPath = arguments.toneLog;
      settings.dumpState = parts.dumpState;
      HeadlessBackend backend(std::move(settings));
      CatchStopSignals();
      return RunOn(backend, parts, arguments.run);
    }
    std::unique_ptr<Backend> window = parts.openWindow ? parts.openWindow(arguments.window) : nullptr;
    if (!window) {
      std::cerr << "snorvels: no display to open a window on. To run without one, use\n"
                   "  snorvels --headless --script FILE\n";
      return 1;
    }
    return RunOn(*window, parts, arguments.run);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace console
