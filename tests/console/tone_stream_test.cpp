// The speaker's samples as a device takes them: a simulated device pulls irregular buffers
// (64 samples up to the buffer size the stream was made for, at jittered moments) from the
// tone stream, while the console's own Tone paces the program as it does in a real run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/sound/tone_stream.h"
#include "support/headless.h"

using namespace console;

namespace {

constexpr int Rate = 44100;
constexpr int Buffer = 512;
constexpr double SweepTick = 0.1;

// A Tone call as the stream got it.
struct ToneCall {
  double start;
  double seconds;
  double frequency;
};

// The console's backend for the test: a clock that moves only when the program polls or
// waits, and meanwhile an audio device that pulls from the stream as a real one would, its
// own clock running `speed` times the console's. As the speaker does, it stops pulling
// (is held) after a moment of silence and starts anew for the next tone.
class DeviceRig : public Backend {
 public:
  // `stalls`: the share of tone waits from which the program wakes 4 to 9 ms late, more
  // than a 0.1-tick tone lasts, as on a busy machine.
  DeviceRig(double speed, unsigned seed, double stalls = 0) : speed_(speed), stalls_(stalls), random_(seed) {}
  // The window's speaker as it is: the program runs `ahead` seconds ahead through a sound's
  // tones, the device pulls pieces of up to `buffer` samples, and the program's late wakes
  // (`stalls` of them) come as much as `stall` seconds late, as on a loaded machine.
  struct Window {
    double ahead;
    int buffer;
    double stall;
  };
  DeviceRig(double speed, unsigned seed, double stalls, Window window)
      : speed_(speed), stalls_(stalls), random_(seed), ahead_(window.ahead), buffer_(window.buffer),
        stall_(window.stall) {}
  double QueueAhead() const override { return ahead_; }

  void AtPoll(bool /*idle*/, double /*restUntil*/) override { RunFor(0.0002); }
  double Now() override { return clock_; }
  // The program wakes a little late from a tone wait, as a real one does.
  void WaitUntil(double clock) override {
    if (clock <= clock_) return;
    const bool stall = std::uniform_real_distribution<>(0, 1)(random_) < stalls_;
    RunFor(clock - clock_ + (stall ? std::uniform_real_distribution<>(0.004, stall_)(random_)
                                   : std::uniform_real_distribution<>(0, 0.002)(random_)));
  }
  void QueueTone(double start, double frequency, double ticks, bool newSound) override {
    Add(start, ticks / TicksPerSecond, frequency, newSound);
  }
  void Add(double start, double seconds, double frequency, bool newSound) {
    stream_.Add(start, seconds, frequency, newSound);
    calls_.push_back({start, seconds, frequency});
    if (held_) {
      held_ = false;
      stream_.StartDevice(Rate);
      level_ = 0;
      nextPull_ = clock_ + std::uniform_real_distribution<>(0, 0.02)(random_);
    }
  }
  // Time passes without a tone or a poll.
  void RunFor(double seconds) {
    const double until = clock_ + seconds;
    while (!held_ && nextPull_ <= until) {
      clock_ = nextPull_;
      Pull();
    }
    clock_ = until;
  }

  const std::vector<float>& played() const { return played_; }
  const std::vector<double>& playedAt() const { return playedAt_; }
  const std::vector<ToneCall>& calls() const { return calls_; }
  int underruns() const { return underruns_; }

 private:
  void Pull() {
    const double rate = Rate * speed_;
    level_ -= (clock_ - levelAt_) * rate;
    levelAt_ = clock_;
    if (level_ < 0) {
      if (playedAt_.size() > 0) ++underruns_;
      level_ = 0;
    }
    const double interval = std::uniform_real_distribution<>(0.0002, 0.8 * buffer_ / rate)(random_);
    const int room = static_cast<int>(buffer_ - level_);
    if (room >= 64) {
      // What it asks for varies, but it never lets its buffer run dry before the next pull.
      const int needed = static_cast<int>(std::ceil(interval * rate - level_));
      const int asked = std::uniform_int_distribution<>(64, buffer_)(random_);
      const int count = std::clamp(std::max(asked, needed), 64, room);
      std::vector<float> samples(count);
      stream_.Fill(samples.data(), count, clock_);
      for (int i = 0; i < count; ++i) {
        played_.push_back(samples[i]);
        playedAt_.push_back(clock_ + (level_ + i) / rate);
      }
      level_ += count;
    }
    if (stream_.Silent()) {
      if (silentSince_ < 0) silentSince_ = clock_;
      if (clock_ - silentSince_ > 0.2) held_ = true;
    } else {
      silentSince_ = -1;
    }
    nextPull_ = clock_ + interval;
  }

  double speed_;
  double stalls_;
  std::mt19937 random_;
  double ahead_ = 0;
  int buffer_ = Buffer;
  double stall_ = 0.009;
  ToneStream stream_{Rate};
  double clock_ = 0;
  double nextPull_ = 0;
  double level_ = 0;
  double levelAt_ = 0;
  double silentSince_ = -1;
  bool held_ = false;
  int underruns_ = 0;
  std::vector<float> played_;
  std::vector<double> playedAt_;
  std::vector<ToneCall> calls_;
};

// Installs the rig as the console's backend for one test.
class RigTest : public testing::Test {
 protected:
  void Use(DeviceRig& rig) { UseBackend(&rig); }
  void TearDown() override { UseBackend(&headless_.backend()); }

 private:
  HeadlessConsole headless_;
};

void Sweep(bool rising, double ticks) {
  for (int k = 1; k <= 10; ++k) Tone(rising ? 100 * k : 1100 - 100 * k, ticks);
}

// Runs of back-to-back tones, as the console placed them: first and last call of each.
std::vector<std::pair<std::size_t, std::size_t>> Runs(const std::vector<ToneCall>& calls) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const bool joins = i > 0 && calls[i].start - (calls[i - 1].start + calls[i - 1].seconds) < 0.5 / Rate;
    if (joins) {
      runs.back().second = i;
    } else {
      runs.push_back({i, i});
    }
  }
  return runs;
}

// Stretches of sound in the played samples: first sample and length, split by any silent one.
std::vector<std::pair<std::size_t, std::size_t>> Stretches(const std::vector<float>& played) {
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  for (std::size_t i = 0; i < played.size(); ++i) {
    if (played[i] == 0) continue;
    if (i > 0 && played[i - 1] != 0) {
      ++stretches.back().second;
    } else {
      stretches.push_back({i, 1});
    }
  }
  return stretches;
}

double Seconds(const std::vector<ToneCall>& calls, std::size_t first, std::size_t last) {
  return calls[last].start + calls[last].seconds - calls[first].start;
}

// Sign changes of the square wave between two samples: twice its frequency times the time.
int SignChanges(const std::vector<float>& played, std::size_t from, std::size_t to) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) changes += (played[i] > 0) != (played[i - 1] > 0);
  return changes;
}

// Checks one stretch of sound against the run of tones it plays: its length to the
// sample, and each tone's square wave at the tone's frequency in the tone's place.
void ExpectPlaysRun(const DeviceRig& rig, std::pair<std::size_t, std::size_t> stretch, std::size_t first,
                    std::size_t last) {
  const auto& calls = rig.calls();
  EXPECT_NEAR(static_cast<double>(stretch.second), Seconds(calls, first, last) * Rate, 1.0)
      << "a run of " << last - first + 1 << " tones from " << calls[first].start;
  for (std::size_t k = first; k <= last; ++k) {
    const double begin = (calls[k].start - calls[first].start) * Rate;
    const double end = begin + calls[k].seconds * Rate;
    const double margin = Rate / (2 * calls[k].frequency) + 2;  // one half wave and the rounding
    if (end - begin <= 4 * margin) continue;
    const auto from = stretch.first + static_cast<std::size_t>(begin + margin);
    const auto to = stretch.first + static_cast<std::size_t>(end - margin);
    const double expected = 2 * calls[k].frequency * static_cast<double>(to - from) / Rate;
    EXPECT_NEAR(SignChanges(rig.played(), from, to), expected, 1.5)
        << calls[k].frequency << " Hz from " << calls[k].start;
  }
}

// The delay from each sound's place on the console clock to its first sample's sounding.
std::vector<double> SoundDelays(const DeviceRig& rig) {
  std::vector<double> delays;
  const auto runs = Runs(rig.calls());
  const auto stretches = Stretches(rig.played());
  for (std::size_t i = 0; i < std::min(runs.size(), stretches.size()); ++i) {
    delays.push_back(rig.playedAt()[stretches[i].first] - rig.calls()[runs[i].first].start);
  }
  return delays;
}

// The game's sounds: sweeps of 0.1 and 1 tick and single tones, each after a key poll,
// apart by silences of 0.05 to 1.5 s after the program queued the last tone, or after the
// sound ended.
void PlayGameSounds(DeviceRig& rig, int sounds, unsigned seed, bool afterTheEnd) {
  std::mt19937 random(seed);
  for (int i = 0; i < sounds; ++i) {
    PollKey();
    switch (i % 4) {
      case 0: Sweep(true, SweepTick); break;
      case 1: Sweep(false, 1); break;
      case 2: Tone(1000, 1); break;
      default: Sweep(false, SweepTick); break;
    }
    if (afterTheEnd) rig.WaitUntil(rig.calls().back().start + rig.calls().back().seconds);
    rig.RunFor(std::uniform_real_distribution<>(0.05, 1.5)(random));
  }
  rig.RunFor(0.5);
}

// The winner's closing screen: a key poll, then a rising sweep of 0.1-tick tones, endlessly.
void PlayClosingSweeps(DeviceRig& rig, double seconds) {
  while (rig.Now() < seconds) {
    PollKey();
    Sweep(true, SweepTick);
  }
  rig.RunFor(0.5);
}

TEST_F(RigTest, BackToBackSweepsPlayWithoutASilentSampleAndAtTheirLength) {
  DeviceRig rig(1.0, 7);
  Use(rig);
  PlayClosingSweeps(rig, 20);
  ASSERT_EQ(rig.underruns(), 0) << "the simulated device keeps its buffer filled";
  const auto runs = Runs(rig.calls());
  ASSERT_EQ(runs.size(), 1u) << "the console placed the sweeps back to back";
  const auto stretches = Stretches(rig.played());
  ASSERT_EQ(stretches.size(), 1u) << "a silent sample inside the sweeps";
  ExpectPlaysRun(rig, stretches[0], runs[0].first, runs[0].second);
  EXPECT_GT(rig.calls().size(), 3000u);
}

// When the program wakes too late for a tone, the console places it after a gap, and the
// sweep would break; the speaker plays it straight after the tone before, and the sweep's
// later tones with it. What the sweep lost comes out of the pause after it, if any.
TEST_F(RigTest, SweepsOfAProgramThatWakesLatePlayWithoutAGapInside) {
  DeviceRig rig(1.0, 8, 0.03);
  Use(rig);
  PlayClosingSweeps(rig, 20);
  const auto runs = Runs(rig.calls());
  ASSERT_GT(runs.size(), 20u) << "the program woke too late for some tones";
  const auto stretches = Stretches(rig.played());
  const double sweep = 10 * SweepTick / TicksPerSecond * Rate;
  std::size_t sweeps = 0;
  for (const auto& stretch : stretches) {
    const double whole = static_cast<double>(stretch.second) / sweep;
    EXPECT_NEAR(whole, std::round(whole), 1.0 / sweep * (std::round(whole) + 1)) << "a stretch of whole sweeps";
    sweeps += static_cast<std::size_t>(std::lround(whole));
  }
  EXPECT_EQ(sweeps, rig.calls().size() / 10);
  EXPECT_LT(stretches.size(), runs.size()) << "the gaps between tones of a sweep are not played";
}

// The window's speaker on a loaded machine: the program runs a quarter second ahead through
// a sound, so the stream holds a sound's tones in one large piece well before the device
// asks for them, and it wakes up to 15 ms late from a third of its waits. Between sweeps the
// stream's margin and the console's joining of a sound queued a moment late keep the sweeps
// together: not one silent sample opens, inside a sweep or where two meet (waiting at every
// tone, the same program leaves hundreds), and they keep their length.
TEST_F(RigTest, SweepsQueuedAheadOnALoadedMachinePlayWithoutAGap) {
  DeviceRig rig(1.0, 17, 0.3, {0.25, Buffer, 0.015});
  Use(rig);
  PlayClosingSweeps(rig, 20);
  ASSERT_EQ(rig.underruns(), 0);
  const auto stretches = Stretches(rig.played());
  ASSERT_EQ(stretches.size(), 1u) << "a silent sample in the sweeps";
  const double sweep = 10 * SweepTick / TicksPerSecond * Rate;
  EXPECT_NEAR(static_cast<double>(stretches[0].second) / sweep, static_cast<double>(rig.calls().size() / 10),
              0.01);
  EXPECT_GT(rig.calls().size(), 3000u);
}

// The same speaker with the game's sounds apart by silences: each plays whole, as one
// stretch, at its length, and the delay stays that of the stream's margin and a buffer.
TEST_F(RigTest, GameSoundsQueuedAheadOnALoadedMachinePlayWholeAtTheirLength) {
  DeviceRig rig(1.0, 19, 0.3, {0.25, Buffer, 0.015});
  Use(rig);
  PlayGameSounds(rig, 60, 5, false);
  const auto runs = Runs(rig.calls());
  const auto stretches = Stretches(rig.played());
  ASSERT_EQ(stretches.size(), runs.size()) << "each sound plays as one stretch, none split by a silence";
  for (std::size_t i = 0; i < runs.size(); ++i) ExpectPlaysRun(rig, stretches[i], runs[i].first, runs[i].second);
  for (double delay : SoundDelays(rig)) {
    EXPECT_GT(delay, 0.015);
    EXPECT_LT(delay, 0.045);
  }
}

TEST_F(RigTest, EverySoundOfAGamePlaysWholeAtItsLengthAndADelayThatStaysPut) {
  DeviceRig rig(1.0, 11);
  Use(rig);
  PlayGameSounds(rig, 60, 3, false);
  const auto runs = Runs(rig.calls());
  const auto stretches = Stretches(rig.played());
  ASSERT_EQ(stretches.size(), runs.size()) << "each sound plays as one stretch, none split by a silence";
  for (std::size_t i = 0; i < runs.size(); ++i) ExpectPlaysRun(rig, stretches[i], runs[i].first, runs[i].second);
  // A sweep of ten 0.1-tick tones lasts ten times 0.1 tick: the fractions carry over.
  EXPECT_NEAR(static_cast<double>(stretches[0].second), 10 * SweepTick / TicksPerSecond * Rate, 1.0);
  for (double delay : SoundDelays(rig)) {
    EXPECT_GT(delay, 0.015);
    EXPECT_LT(delay, 0.045) << "a little more than one buffer behind the clock, and the device's own buffer";
  }
}

// Tones of 0 Hz (one level throughout) between tones at half the sample rate (the level
// turns at every sample) show where each tone begins and ends, to the sample.
TEST_F(RigTest, EachToneOfARunEndsWhereItsEndFallsOnTheSampleGrid) {
  DeviceRig rig(1.0, 5);
  Use(rig);
  std::mt19937 random(9);
  std::vector<double> lengths;
  double end = 0.01;
  for (int sound = 0; sound < 20; ++sound) {
    rig.RunFor(0.3);
    end = rig.Now();
    for (int k = 0; k < 12; ++k) {
      const double seconds = std::uniform_real_distribution<>(0.2, 3)(random) / TicksPerSecond;
      lengths.push_back(seconds);
      // As the console does: queue the tone while fewer than two are pending.
      if (end - rig.Now() > seconds) rig.WaitUntil(end - seconds);
      rig.Add(end, seconds, k % 2 == 0 ? Rate / 2.0 : 0.0, k == 0);
      end += seconds;
    }
  }
  rig.RunFor(0.5);
  const auto& played = rig.played();
  std::vector<std::size_t> boundaries;  // the first sample of each tone
  for (std::size_t i = 1; i + 1 < played.size(); ++i) {
    const bool sound = played[i] != 0, before = played[i - 1] != 0;
    if (sound && !before) boundaries.push_back(i);                       // after a silence
    else if (sound && played[i] == played[i - 1] && played[i - 2] != played[i - 1] && played[i - 2] != 0)
      boundaries.push_back(i);                                           // the level stops turning
    else if (sound && before && played[i] != played[i - 1] && i >= 2 && played[i - 1] == played[i - 2])
      boundaries.push_back(i);                                           // it turns again
  }
  ASSERT_EQ(boundaries.size(), lengths.size());
  double ideal = 0;
  std::size_t first = 0;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    if (k % 12 == 0) {
      first = boundaries[k];
      ideal = 0;
    }
    const std::size_t next = k % 12 == 11 ? first + static_cast<std::size_t>(std::lround(ideal + lengths[k] * Rate))
                                          : boundaries[k + 1];
    ideal += lengths[k] * Rate;
    if (k % 12 != 11) {
      EXPECT_NEAR(static_cast<double>(next - boundaries[k]), lengths[k] * Rate, 1.0) << "tone " << k;
      EXPECT_NEAR(static_cast<double>(next - first), ideal, 1.0) << "the run so far, at tone " << k;
    }
  }
}

// A device whose clock runs a few per cent slow or fast: the delay must not grow, and only
// the silence between sounds, or the start of a sound, may give.
struct Drift {
  double speed;
};

class DriftTest : public RigTest, public testing::WithParamInterface<Drift> {};

TEST_P(DriftTest, GameSoundsKeepTheirDelayAndPlayWhole) {
  DeviceRig rig(GetParam().speed, 21);
  Use(rig);
  PlayGameSounds(rig, 80, 4, true);
  const auto runs = Runs(rig.calls());
  const auto stretches = Stretches(rig.played());
  ASSERT_EQ(stretches.size(), runs.size()) << "no sound split by a silence, none run into the next";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Played at the device's own pace, a sound is its length in the device's samples.
    EXPECT_NEAR(static_cast<double>(stretches[i].second), Seconds(rig.calls(), runs[i].first, runs[i].second) * Rate,
                1.0);
  }
  const auto delays = SoundDelays(rig);
  for (double delay : delays) {
    EXPECT_GT(delay, 0.005);
    EXPECT_LT(delay, 0.065) << "the delay after drifting through the longest sound";
  }
}

// The closing screen's endless sweeps leave no silence to take the drift from: a fast
// device waits between two sweeps, a slow one skips into the start of one.
TEST_P(DriftTest, EndlessSweepsKeepTheirDelayAndGiveOnlyBetweenSweeps) {
  DeviceRig rig(GetParam().speed, 13);
  Use(rig);
  PlayClosingSweeps(rig, 30);
  const auto& played = rig.played();
  const auto& calls = rig.calls();
  const double sweep = 10 * SweepTick / TicksPerSecond * Rate;
  // Each silence falls between two sweeps: the stretches hold whole sweeps.
  const auto stretches = Stretches(played);
  for (std::size_t i = 0; GetParam().speed > 1 && i + 1 < stretches.size(); ++i) {
    const double sweeps = static_cast<double>(stretches[i].second) / sweep;
    EXPECT_NEAR(sweeps, std::round(sweeps), 0.1) << "stretch " << i << " of " << stretches[i].second << " samples";
  }
  if (GetParam().speed < 1) {
    EXPECT_EQ(stretches.size(), 1u) << "a slow device never waits";
  }
  // Where each sweep begins, against its place on the console clock: after a silence, or
  // where the square wave's half waves grow from those of 900 and 1000 Hz (at most 25
  // samples) to those of 400 Hz or lower (60 or more); the first tones may have been skipped.
  std::vector<std::size_t> starts;
  std::size_t lastTurn = 0;
  int shortWaves = 0;
  for (std::size_t i = 0; i < played.size(); ++i) {
    if (played[i] == 0) continue;
    if (i == 0 || played[i - 1] == 0) {
      starts.push_back(i);
      lastTurn = i;
      shortWaves = 0;
      continue;
    }
    if ((played[i] > 0) == (played[i - 1] > 0)) continue;
    const std::size_t wave = i - lastTurn;
    if (wave <= 25) {
      ++shortWaves;  // two in a row: a broken wave between two tones is only one
    } else if (wave >= 60 && shortWaves >= 2) {
      starts.push_back(lastTurn);
      shortWaves = 0;
    } else if (shortWaves < 2) {
      shortWaves = 0;
    }
    lastTurn = i;
  }
  EXPECT_EQ(starts.size(), calls.size() / 10) << "every sweep found once";
  double worst = 0;
  for (std::size_t k = 0; k < starts.size() && 10 * k < calls.size(); ++k) {
    const double delay = rig.playedAt()[starts[k]] - calls[10 * k].start;
    worst = std::max(worst, delay);
    EXPECT_GT(delay, 0.0) << "sweep " << k;
  }
  EXPECT_LT(worst, 0.065) << "the delay stays bounded over " << starts.size() << " sweeps";
}

INSTANTIATE_TEST_SUITE_P(SlowAndFast, DriftTest, testing::Values(Drift{0.96}, Drift{0.99}, Drift{1.01}, Drift{1.04}),
                         [](const testing::TestParamInfo<Drift>& drift) {
                           return "Speed" + std::to_string(std::lround(drift.param.speed * 100));
                         });

}  // namespace

// A device that takes long to open (or to start again after it was held) still plays the
// sound it was opened for, whole and at once; only a device that stalls mid-game loses what
// it missed.
TEST(ToneStreamStart, ADeviceOpenedLateStillPlaysItsFirstSoundWhole) {
  for (const double openedAfter : {0.0, 0.2, 1.2}) {
    SCOPED_TRACE(openedAfter);
    ToneStream stream(Rate);
    const double tone = SweepTick / TicksPerSecond;
    for (int k = 0; k < 10; ++k) stream.Add(k * tone, tone, 100.0 * (k + 1), k == 0);
    int sounding = 0;
    std::vector<float> samples(Buffer);
    for (int pull = 0; pull < 40; ++pull) {
      stream.Fill(samples.data(), Buffer, openedAfter + pull * Buffer / double(Rate));
      sounding += static_cast<int>(std::count_if(samples.begin(), samples.end(), [](float s) { return s != 0; }));
    }
    EXPECT_NEAR(sounding, 2424, 1) << "the whole sweep";
  }
}
