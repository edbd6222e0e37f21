// Any bytes as a key script, run against the whole program on the headless console: from
// the title through whatever screens the keys reach. Each input is bounded: its waits share
// a budget of virtual time and the run is cut off after a fixed number of key polls. Shots
// and dumps go to a folder of the target's own, whatever file the script names. What must
// hold whatever the script:
//   - the run ends as the game or the script ends it (status 0) or at the bound, never with
//     a fatal stop: no key sequence makes the program draw off the screen or fail;
//   - every dump is one JSON object that names a screen of the program, and its clock never
//     runs back.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/backend.h"
#include "console/headless/headless_backend.h"
#include "console/headless/key_script.h"
#include "console/program/program.h"
#include "fuzz_check.h"
#include "game/program_flow.h"
#include "game/state_dump.h"

namespace {

using console::ScriptLine;

constexpr double WaitBudgetSeconds = 20;
constexpr long MaxPolls = 100'000;
constexpr int CutOff = 7;  // the status of a run ended by the bound

// The headless console, cut off after MaxPolls key polls.
class BoundedBackend : public console::HeadlessBackend {
 public:
  using console::HeadlessBackend::HeadlessBackend;
  void AtPoll(bool idle, double restUntil) override {
    console::HeadlessBackend::AtPoll(idle, restUntil);
    if (++polls_ >= MaxPolls) throw console::ProgramEnd{CutOff};
  }

 private:
  long polls_ = 0;
};

// The folder of the target's files, and the picture files the program loads: those of the
// build folder, where this program is built.
struct Setting {
  std::string folder;
};

const Setting& TheSetting() {
  static const Setting* setting = [] {
    auto* made = new Setting;
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    FUZZ_CHECK(!error, "the program's own path");
    std::filesystem::current_path(binary.parent_path(), error);
    FUZZ_CHECK(!error && std::filesystem::exists("PLAATJES.ZV"), "the picture files beside the program");
    std::string pattern = (std::filesystem::temp_directory_path() / "snorvels-fuzz-run-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr, "a temporary folder");
    made->folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(TheSetting().folder, ignored);
    });
    return made;
  }();
  return *setting;
}

// The script as the target runs it: waits cut to what is left of the budget, files in the
// target's folder.
void Bound(std::vector<ScriptLine>& lines, const Setting& setting) {
  double budget = WaitBudgetSeconds;
  for (ScriptLine& line : lines) {
    if (line.kind == ScriptLine::Kind::Wait) {
      line.seconds = std::min(line.seconds, budget);
      budget -= line.seconds;
    } else if (line.kind == ScriptLine::Kind::Shot) {
      line.file = setting.folder + "/shot.png";
    } else if (line.kind == ScriptLine::Kind::Dump) {
      line.file = setting.folder + "/dump.json";
    }
  }
}

void CheckDump(const std::string& text, double& lastClock) {
  static const std::set<std::string> Screens = {"title", "story", "keys", "options", "setup", "game", "closing"};
  const nlohmann::json dump = nlohmann::json::parse(text, nullptr, false);
  FUZZ_CHECK(dump.is_object(), "a dump is one JSON object");
  FUZZ_CHECK(dump.contains("screen") && dump["screen"].is_string() && Screens.count(dump["screen"]) == 1,
             "a dump names a screen of the program");
  FUZZ_CHECK(dump.contains("clock") && dump["clock"].is_number(), "a dump holds the clock");
  const double clock = dump["clock"];
  FUZZ_CHECK(clock >= lastClock, "the clock of the dumps never runs back");
  lastClock = clock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setting& setting = TheSetting();
  console::HeadlessSettings settings;
  std::string error;
  if (!console::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size), settings.script, error)) {
    return 0;
  }
  Bound(settings.script, setting);
  double lastClock = -std::numeric_limits<double>::infinity();
  settings.dumpState = [&] {
    std::string dump = StateDumpJson();
    CheckDump(dump, lastClock);
    return dump;
  };

  int status = 0;
  std::string messages;
  {
    CapturedErrors errors;
    BoundedBackend backend(std::move(settings));
    console::UseBackend(&backend);
    try {
      console::RunSettings run;
      run.seed = 1;
      RunSnorvels(run);
    } catch (const console::ProgramEnd& end) {
      status = end.status;
    }
    console::UseBackend(nullptr);
    messages = errors.Text();
  }
  if (status != 0 && status != CutOff) std::fprintf(stderr, "%s", messages.c_str());
  FUZZ_CHECK(status == 0 || status == CutOff, "a script ends the run as the game or the script does");
  return 0;
}
