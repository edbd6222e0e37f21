// The headless backend: no window and no sound device. A virtual clock that moves 1 ms at
// every key poll and by the length of every tone wait; keys, waits, screenshots and state
// dumps come from a key script. A script line is done when the keyboard buffer is empty
// and the program has polled once more and found no key; only then does the next run.
// A `serve` line runs a network guest's lines the same way, until the guest leaves.
//
// While a `wait` runs and the program says it has nothing to do before some moment unless a
// key comes, the polls in between could change nothing: one poll then stands for all of
// them, and the clock lands on the reading the last of them would have made.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/files/file_access.h"
#include "console/headless/key_script.h"
#include "console/headless/script_stream.h"

namespace console {

// A rumble the program asked for, kept for tests: no headless pad can shake.
struct PadRumble {
  double clock;
  int player;
  double seconds;
};

// Lines from elsewhere (a network guest's), which a `serve` line runs as the script's own.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Waits, in real time and up to `seconds`, for someone to send lines; false if nobody came.
  virtual bool AwaitSender(double seconds) = 0;
  // The sender's next line, waited for in real time; nothing once the sender has left.
  virtual std::optional<ScriptLine> NextLine() = 0;
  // The line handed out last is done.
  virtual void LineDone() = 0;
};

// How long a `serve` line waits for a guest.
constexpr double ServeSeconds = 60;

struct HeadlessSettings {
  std::vector<ScriptLine> script;
  // A run ends (status 0) when the script runs out; tests that poll by hand turn this off.
  bool endWhenScriptRunsOut = true;
  std::string toneLogPath;                  // empty: no tone log
  std::function<std::string()> dumpState;   // the game state as JSON, for `dump`
  // False: every poll runs one by one, to check that leaping over them changes nothing.
  bool leapIdlePolls = true;
  LineSource* served = nullptr;             // the lines `serve` runs; none: serve is refused
  ScriptStream* stream = nullptr;           // when set, the script's lines come from it, not `script`
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(HeadlessSettings settings);
  ~HeadlessBackend() override;
  void AtPoll(bool idle, double restUntil) override;
  double Now() override { return clock_; }
  void WaitUntil(double clock) override;
  void QueueTone(double start, double frequency, double ticks, bool newSound) override;
  // Closes the tone log. Returns the run's exit status: `status`, or 2 when the log could not
  // be written to its end (with the message printed).
  int Finish(int status);
  void RumblePad(int player, double seconds) override { rumbles_.push_back({clock_, player, seconds}); }
  // For tests: let virtual time pass without polls.
  void Advance(double seconds) { clock_ += seconds; }
  const std::vector<PadRumble>& rumbles() const { return rumbles_; }
  // Types a key line: its keys into the buffer and its pad presses onto the pads, in the
  // order of the line. A held pad button is let go after its time; until then the line is
  // not done.
  void TypeLine(const ScriptLine& line);

 protected:
  // The clock reading at which the script next has something to do at an idle poll; the
  // idle polls before it only let time pass. Minus infinity: at the next poll.
  virtual double ScriptDueAt() const;

 private:
  struct PadRelease {
    int player;
    PadButton button;
    double clock;
  };
  void RunNextLines();
  // Starts a line; true when it needs the program to poll before it is done.
  bool RunLine(const ScriptLine& line);
  // The next line a guest sends while serving; false when there is none (it has left).
  bool RunServedLine();
  void PressPad(const PadPress& press);
  void ReleaseDuePads();
  // The clock at which the first held pad button of the script is let go; infinity if none.
  double NextPadRelease() const;
  void WriteFile(const ScriptLine& line);
  // Prints the fault, naming the script line that was running, for a file the run writes.
  void ReportWriteFault(const std::string& what, const FileFault& fault) const;

  HeadlessSettings settings_;
  std::size_t nextLine_ = 0;
  double clock_ = 0;
  bool waiting_ = false;
  double waitEnd_ = 0;
  int lineNumber_ = 0;  // of the script line last begun
  bool serving_ = false;
  bool servedLineRunning_ = false;
  OutputFile toneLog_;
  std::vector<PadRelease> padReleases_;
  std::vector<PadRumble> rumbles_;
};

}  // namespace console
