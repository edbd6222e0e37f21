// A backend that may queue a sound's tones ahead (the window's speaker) lets the program run
// on through them without a wait at each, yet the program looks at the keys, the clock and
// the screen at exactly the moments it would have after waiting at every tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/backend.h"
#include "console/console.h"

using namespace console;

namespace {

// A clock that moves only by the waits, so two runs of the same program can be compared.
class AheadBackend : public Backend {
 public:
  explicit AheadBackend(double ahead) : ahead_(ahead) {}
  void AtPoll(bool /*idle*/, double /*restUntil*/) override { polls.push_back(clock); }
  double Now() override { return clock; }
  void WaitUntil(double until) override {
    clock = std::max(clock, until);
    ++waits;
  }
  void QueueTone(double start, double /*frequency*/, double ticks, bool /*newSound*/) override {
    starts.push_back(start);
    furthestAhead = std::max(furthestAhead, start + ticks / TicksPerSecond - clock);
  }
  double QueueAhead() const override { return ahead_; }

  double clock = 0;
  int waits = 0;
  std::vector<double> polls, starts;
  double furthestAhead = 0;

 private:
  double ahead_;
};

struct SoundRun {
  std::vector<double> looks;  // the clock wherever the program looked at it or drew
  AheadBackend backend;
};

// Two closing-screen sweeps with a key poll between, a drawing and a clock reading inside
// the second, and a long sound of 40 tones of a tick each with no poll in it.
void RunSounds(SoundRun& run) {
  UseBackend(&run.backend);
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (int f = 100; f <= 1000; f += 100) {
      Tone(f, 0.1);
      if (sweep == 1 && f == 300) {
        FillBox(0, 0, 3, 3, 9);
        run.looks.push_back(run.backend.Now());
      }
      if (sweep == 1 && f == 600) run.looks.push_back(ClockSeconds());
    }
    PollKey();
  }
  for (int i = 0; i < 40; ++i) Tone(200 + i, 1);
  PollKey();
  UseBackend(nullptr);
}

TEST(ToneQueueAhead, KeepsTheProgramsPaceWithAFractionOfTheWaits) {
  SoundRun waiting{{}, AheadBackend(0)};
  SoundRun ahead{{}, AheadBackend(0.25)};
  RunSounds(waiting);
  RunSounds(ahead);
  EXPECT_EQ(ahead.looks, waiting.looks) << "drawing and the clock are seen as after every wait";
  EXPECT_EQ(ahead.backend.polls, waiting.backend.polls) << "the keys are looked at at the same moments";
  EXPECT_EQ(ahead.backend.starts, waiting.backend.starts) << "every tone sounds when it did";
  // Waiting at each tone, the program wakes for all but the first two of every sound; ahead,
  // once a sweep (at its poll, or its drawing) and about once a quarter second of the long
  // sound.
  EXPECT_GE(waiting.backend.waits, 8 + 8 + 38);
  EXPECT_LE(ahead.backend.waits, 1 + 3 + 2.2 / 0.25 + 2);
  EXPECT_LE(ahead.backend.furthestAhead, 0.25 + 2 / TicksPerSecond);
  EXPECT_GT(ahead.backend.furthestAhead, 0.2) << "the long sound is queued well ahead";
}

}  // namespace
