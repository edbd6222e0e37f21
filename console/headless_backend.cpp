/*
 * Runs the console without a window: a key script supplies the input, tones go to an optional log,
 * and time is a counter moved on by polls and waits. Only a poll that finds no key waiting feeds
 * the script, whose lines then run in order until one presses keys or waits. The run ends by
 * throwing ProgramEnd, with status 0 for a normal end and 2 when a file cannot be written.
 */
#include "console/headless_backend.h"

#include <cstdio>
#include <iostream>

#include "console/console.h"
#include "console/png_file.h"
#include "console/printable.h"
#include "console/stop_signals.h"

namespace console {

// Clock time that one poll takes, so a `wait 0.5` lasts about 500 polls unless WaitUntil moves the
// clock on.
constexpr double PollSeconds = 0.001;

HeadlessBackend::HeadlessBackend(HeadlessSettings settings) : settings_(std::move(settings)) {
  FileFault fault;
  if (!settings_.toneLogPath.empty() && !toneLog_.Open(settings_.toneLogPath, fault)) {
    ReportWriteFault("the tone log " + QuotedPath(settings_.toneLogPath), fault);
    throw ProgramEnd{2};
  }
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::ReportWriteFault(const std::string& what, const FileFault& fault) const {
  std::cerr << "snorvels: ";
  // The number is still 0 before the first script line runs, as when the constructor cannot open
  // the log.
  if (lineNumber_ > 0) std::cerr << "script line " << lineNumber_ << ": ";
  std::cerr << what << " " << fault.reason << std::endl;
}

int HeadlessBackend::Finish(int status) {
  if (!toneLog_.IsOpen() || toneLog_.Close()) return status;
  ReportWriteFault("the tone log " + QuotedPath(settings_.toneLogPath), toneLog_.fault());
  return status == 0 ? 2 : status;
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
    lineNumber_ = line.lineNumber;
    switch (line.kind) {
      case ScriptLine::Kind::Keys:
        for (const std::string& key : line.keys) PushKey(key);
        // Stops here so the game takes these keys first; the next line needs a poll that finds the
        // buffer empty.
        return;
      case ScriptLine::Kind::Wait:
        waiting_ = true;
        waitEnd_ = clock_ + line.seconds;
        return;
      case ScriptLine::Kind::Shot:
      case ScriptLine::Kind::Dump:
        WriteFile(line);
        // Takes no clock time, so the next line runs in the same poll.
        break;
      case ScriptLine::Kind::Quit:
        throw ProgramEnd{0};
    }
  }
  // Without this setting the game plays on, and later idle polls find nothing to run.
  if (settings_.endWhenScriptRunsOut) throw ProgramEnd{0};
}

void HeadlessBackend::WriteFile(const ScriptLine& line) {
  const bool shot = line.kind == ScriptLine::Kind::Shot;
  const std::string bytes = shot ? ScreenPng(Framebuffer())
                                 : (settings_.dumpState ? settings_.dumpState() : std::string("{}")) + "\n";
  FileFault fault;
  if (!WriteWholeFile(line.file, bytes, fault)) {
    ReportWriteFault(std::string(shot ? "the shot " : "the dump ") + QuotedPath(line.file), fault);
    throw ProgramEnd{2};
  }
}

void HeadlessBackend::WaitUntil(double clock) {
  EndIfStopSignalled();
  // A moment already past leaves the clock alone, so it never runs backwards.
  if (clock > clock_) clock_ = clock;
}

void HeadlessBackend::QueueTone(double frequency, double ticks) {
  if (!toneLog_.IsOpen()) return;
  char entry[96];
  const int length = std::snprintf(entry, sizeof entry, "%.6f %g %g\n", clock_, frequency, ticks);
  if (!toneLog_.Write(std::string_view(entry, static_cast<std::size_t>(length)))) {
    // A log with a gap would pass for a true record of the run.
    ReportWriteFault("the tone log " + QuotedPath(settings_.toneLogPath), toneLog_.fault());
    throw ProgramEnd{2};
  }
}

}  // namespace console
