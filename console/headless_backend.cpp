#include "console/headless_backend.h"

#include <fstream>
#include <iostream>

#include "console/console.h"
#include "console/png_file.h"
#include "console/stop_signals.h"

namespace console {

constexpr double PollSeconds = 0.001;

HeadlessBackend::HeadlessBackend(HeadlessSettings settings) : settings_(std::move(settings)) {
  if (!settings_.toneLogPath.empty()) {
    toneLog_ = std::fopen(settings_.toneLogPath.c_str(), "w");
    if (toneLog_ == nullptr) {
      std::cerr << "cannot write the tone log " << settings_.toneLogPath << "\n";
      throw ProgramEnd{2};
    }
  }
}

HeadlessBackend::~HeadlessBackend() {
  if (toneLog_ != nullptr) std::fclose(toneLog_);
}

void HeadlessBackend::AtPoll(bool idle) {
  EndIfStopSignalled();
  clock_ += PollSeconds;
  if (!idle) return;
  if (waiting_) {
    if (clock_ < waitEnd_) return;
    waiting_ = false;
  }
  RunNextLines();
}

void HeadlessBackend::RunNextLines() {
  while (nextLine_ < settings_.script.size()) {
    const ScriptLine& line = settings_.script[nextLine_++];
    switch (line.kind) {
      case ScriptLine::Kind::Keys:
        for (const std::string& key : line.keys) PushKey(key);
        return;
      case ScriptLine::Kind::Wait:
        waiting_ = true;
        waitEnd_ = clock_ + line.seconds;
        return;
      case ScriptLine::Kind::Shot:
      case ScriptLine::Kind::Dump:
        WriteFile(line);
        break;
      case ScriptLine::Kind::Quit:
        throw ProgramEnd{0};
    }
  }
  if (settings_.endWhenScriptRunsOut) throw ProgramEnd{0};
}

void HeadlessBackend::WriteFile(const ScriptLine& line) {
  bool written = false;
  if (line.kind == ScriptLine::Kind::Shot) {
    written = WriteScreenPng(line.file, Framebuffer());
  } else {
    std::ofstream out(line.file, std::ios::binary);
    out << (settings_.dumpState ? settings_.dumpState() : std::string("{}")) << '\n';
    written = static_cast<bool>(out.flush());
  }
  if (!written) {
    std::cerr << "script line " << line.lineNumber << ": cannot write " << line.file << "\n";
    throw ProgramEnd{2};
  }
}

void HeadlessBackend::WaitUntil(double clock) {
  EndIfStopSignalled();
  if (clock > clock_) clock_ = clock;
}

void HeadlessBackend::QueueTone(double frequency, double ticks) {
  if (toneLog_ != nullptr) std::fprintf(toneLog_, "%.6f %g %g\n", clock_, frequency, ticks);
}

}  // namespace console
