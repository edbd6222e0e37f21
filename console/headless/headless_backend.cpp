/*
 * Drives the program from a key script on a virtual clock. Control enters through AtPoll: a key
 * poll moves the clock, lets go of pad buttons whose hold is over and, once the program is idle
 * with no wait or hold pending, starts the next script lines. Those come from the script or, while
 * serving, from a guest's LineSource, and both kinds go through RunLine. The run ends by a thrown
 * ProgramEnd, with status 2 when an output file can't be written.
 */
#include "console/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>

#include "console/console.h"
#include "console/files/png_file.h"
#include "console/headless/poll_clock.h"
#include "console/files/printable.h"
#include "console/headless/stop_signals.h"

namespace console {

// Opening the log here stops a run with a bad path before its first line; lineNumber_ is still 0
// then, so the message names no script line.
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
  if (lineNumber_ > 0) std::cerr << "script line " << lineNumber_ << ": ";
  std::cerr << what << " " << fault.reason << std::endl;
}

// A failed close turns status 0 into 2, but an earlier failure keeps its own status: 3 stays 3.
int HeadlessBackend::Finish(int status) {
  if (!toneLog_.IsOpen() || toneLog_.Close()) return status;
  ReportWriteFault("the tone log " + QuotedPath(settings_.toneLogPath), toneLog_.fault());
  return status == 0 ? 2 : status;
}

void HeadlessBackend::AtPoll(bool idle, double restUntil) {
  EndIfStopSignalled();
  std::uint64_t polls = 1;
  // The leap ends at the earliest of three moments. With a 2 s wait begun at clock 0, restUntil
  // 0.5 and no held button, one call stands for about 500 polls. With no wait running ScriptDueAt
  // is minus infinity, which gives a single poll.
  if (idle && settings_.leapIdlePolls) {
    polls = PollsToReach(clock_, std::min({restUntil, ScriptDueAt(), NextPadRelease()}));
  }
  clock_ = AfterPolls(clock_, polls);
  ReleaseDuePads();
  // Releases come before this test because they fall due on busy polls too. A button still held
  // keeps the script from moving on.
  if (!idle || !padReleases_.empty()) return;
  if (waiting_) {
    if (clock_ < waitEnd_) return;
    waiting_ = false;
  }
  RunNextLines();
}

double HeadlessBackend::ScriptDueAt() const {
  return waiting_ ? waitEnd_ : -std::numeric_limits<double>::infinity();
}

// Lines that finish at once, such as shot and dump, run back to back in one poll; the first line
// that needs polling returns control to the program.
void HeadlessBackend::RunNextLines() {
  for (;;) {
    if (serving_) {
      if (RunServedLine()) return;
      continue;
    }
    const std::optional<ScriptLine> next = NextScriptLine(settings_.stream, settings_.script, nextLine_);
    if (!next) break;
    const ScriptLine& line = *next;
    lineNumber_ = line.lineNumber;
    if (line.kind == ScriptLine::Kind::Serve) {
      serving_ = settings_.served != nullptr && settings_.served->AwaitSender(ServeSeconds);
      if (!serving_) std::cerr << "snorvels: script line " << line.lineNumber << ": no guest came; going on\n";
      continue;
    }
    if (RunLine(line)) return;
  }
  if (settings_.endWhenScriptRunsOut) throw ProgramEnd{0};
}

// The previous line is reported done only on this next entry, when its keys are read and its wait
// is over, and before NextLine may block. False also follows a guest's shot or dump; serving_ then
// stays true and the caller's loop comes straight back.
bool HeadlessBackend::RunServedLine() {
  if (servedLineRunning_) {
    servedLineRunning_ = false;
    settings_.served->LineDone();
  }
  const std::optional<ScriptLine> line = settings_.served->NextLine();
  if (!line) {
    serving_ = false;
    return false;
  }
  servedLineRunning_ = true;
  return RunLine(*line);
}

bool HeadlessBackend::RunLine(const ScriptLine& line) {
  switch (line.kind) {
    case ScriptLine::Kind::Keys:
      TypeLine(line);
      return true;
    case ScriptLine::Kind::Wait:
      waiting_ = true;
      waitEnd_ = clock_ + line.seconds;
      return true;
    case ScriptLine::Kind::Shot:
    case ScriptLine::Kind::Dump:
      WriteFile(line);
      return false;
    // RunNextLines handles the script's own `serve`, so this case is reached only by a guest's,
    // which does nothing.
    case ScriptLine::Kind::Serve:
      return false;
    case ScriptLine::Kind::Quit:
      throw ProgramEnd{0};
  }
  return false;
}

void HeadlessBackend::TypeLine(const ScriptLine& line) {
  std::size_t pad = 0;
  // The loop runs one step past the last key so that pad presses at the end of the line are made
  // too. For "d PAD1-A w" the press has beforeKey 1: d, then the pad, then w. The pads must be in
  // ascending beforeKey order, as ParseScriptLine leaves them.
  for (std::size_t k = 0; k <= line.keys.size(); ++k) {
    for (; pad < line.pads.size() && line.pads[pad].beforeKey <= k; ++pad) PressPad(line.pads[pad]);
    if (k < line.keys.size()) PushKey(line.keys[k]);
  }
}

void HeadlessBackend::PressPad(const PadPress& press) {
  PadButtonChange(press.player, press.button, true);
  if (press.holdSeconds <= 0) {
    PadButtonChange(press.player, press.button, false);
    return;
  }
  // Let go half a poll after the hold is due, so the console has had the poll at which
  // it was held long enough, and no more.
  padReleases_.push_back({press.player, press.button, clock_ + press.holdSeconds + PollSeconds / 2});
}

double HeadlessBackend::NextPadRelease() const {
  double next = std::numeric_limits<double>::infinity();
  for (const PadRelease& release : padReleases_) next = std::min(next, release.clock);
  return next;
}

void HeadlessBackend::ReleaseDuePads() {
  const auto due = [this](const PadRelease& release) { return clock_ >= release.clock; };
  for (const PadRelease& release : padReleases_) {
    if (due(release)) PadButtonChange(release.player, release.button, false);
  }
  // The clock has not moved since the loop above, so the same predicate drops exactly the releases
  // just made.
  padReleases_.erase(std::remove_if(padReleases_.begin(), padReleases_.end(), due), padReleases_.end());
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
  // The clock never goes back: a moment already past leaves it as it is.
  if (clock > clock_) clock_ = clock;
}

void HeadlessBackend::QueueTone(double /*start*/, double frequency, double ticks, bool /*newSound*/) {
  if (!toneLog_.IsOpen()) return;
  char entry[96];
  // The entry carries the clock at the time of the call, not the tone's start: clock 1.25,
  // frequency 440 and 2 ticks give "1.250000 440 2".
  const int length = std::snprintf(entry, sizeof entry, "%.6f %g %g\n", clock_, frequency, ticks);
  if (!toneLog_.Write(std::string_view(entry, static_cast<std::size_t>(length)))) {
    // A log with a gap would pass for a true record of the run.
    ReportWriteFault("the tone log " + QuotedPath(settings_.toneLogPath), toneLog_.fault());
    throw ProgramEnd{2};
  }
}

}  // namespace console
