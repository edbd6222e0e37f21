// The window's speaker through a sound server: a PulseAudio of the test's own with a null
// sink, whose monitor is recorded. The window (SDL's dummy video driver) plays a sound of
// three tones and then the closing screen's sweeps; the recording must hold the tones of
// the same program's tone log, a headless run's, in order, each of its frequency and
// length, and the sweeps without a silent sample inside them. A server killed in the middle
// of the sweeps leaves the game playing on silently; started again, it is played to once
// more. Skipped where pulseaudio or parecord is missing.
//
// The recording is judged by what it holds, never by how long the test took.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/sdl/sdl_backend.h"
#include "game/sweeps.h"
#include "support/headless.h"
#include "support/private_pulse.h"
#include "support/square_wave.h"
#include "support/test_folder.h"

namespace {

constexpr int Rate = 44100;
constexpr double TickSeconds = 1 / 18.2;
// The closing screen's sweep tones.
constexpr double FanfareTicks = 0.1;
// Samples whose size is below this are silence.
constexpr float Quiet = 1e-4f;

struct LoggedTone {
  double clock;
  double frequency;
  double ticks;
};

// A sound of three tones, a silence, then the winner's sweeps for `sweepSeconds`, polling
// the keys between two sweeps as the closing screen does. `between` runs between two sweeps
// (the test kills and restarts the server there).
void PlayTonesAndSweeps(double sweepSeconds, const std::function<void(double)>& between = nullptr) {
  for (double frequency : {441.0, 882.0, 1470.0}) console::Tone(frequency, 4);
  console::PollKey();
  const double silentUntil = console::ClockSeconds() + 0.5;
  while (console::ClockSeconds() < silentUntil) console::PollKey();
  const double sweepsStart = console::ClockSeconds();
  while (console::PollKey().empty() && console::ClockSeconds() < sweepsStart + sweepSeconds) {
    RisingSweep(FanfareTicks);
    if (between) between(console::ClockSeconds() - sweepsStart);
  }
}

std::vector<LoggedTone> ToneLogOf(double sweepSeconds) {
  TestFolder folder;
  const std::string log = folder.File("tones.log");
  RunWithScript("wait 60\n", [&] { PlayTonesAndSweeps(sweepSeconds); }, log);
  std::vector<LoggedTone> tones;
  std::ifstream in(log);
  for (LoggedTone tone{}; in >> tone.clock >> tone.frequency >> tone.ticks;) tones.push_back(tone);
  return tones;
}

// The stretches of sound in a recording: from a loud sample to the last loud one before a
// silence of `breakSeconds` or more; with the silent runs inside each.
struct Sound {
  std::size_t start, end;
  std::vector<std::size_t> holes;  // lengths of the silent runs inside
};

std::vector<Sound> SoundsOf(const std::vector<float>& samples, double breakSeconds = 0.05) {
  std::vector<Sound> sounds;
  const auto breakSamples = static_cast<std::size_t>(breakSeconds * Rate);
  std::size_t last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) <= Quiet) continue;
    if (sounds.empty() || i - last > breakSamples) {
      sounds.push_back({i, i + 1, {}});
    } else if (i - last > 1) {
      sounds.back().holes.push_back(i - last - 1);
    }
    sounds.back().end = i + 1;
    last = i;
  }
  return sounds;
}

// SNORVELS_KEEP_RECORDING=FILE keeps what was recorded (raw mono float32 at 44.1 kHz), for
// tools/measure/sweep_gaps.py.
void KeepIfAsked(const std::vector<float>& samples) {
  if (const char* keep = std::getenv("SNORVELS_KEEP_RECORDING")) {
    std::ofstream(keep, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
  }
}

class ServerSpeaker : public testing::Test {
 protected:
  void SetUp() override {
    if (!PrivatePulse::Installed()) GTEST_SKIP() << "pulseaudio, pactl or parecord is not installed";
    pulse_ = std::make_unique<PrivatePulse>();
    std::string log;
    ASSERT_TRUE(pulse_->Start(log)) << "the test's PulseAudio did not start:\n" << log;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SNORVELS_AUDIO");
  }
  void TearDown() override { Close(); }

  void Open() {
    testing::internal::CaptureStderr();
    console::WindowSettings settings;
    settings.scale = 1;
    backend_ = console::OpenSdlWindow(settings);
    ASSERT_TRUE(backend_) << "SDL's dummy video driver is not available";
    console::UseBackend(backend_.get());
    console::SetGraphicsMode();
  }
  // Closes the window; what it said on standard error.
  std::string Close() {
    if (!backend_) return "";
    console::UseBackend(nullptr);
    backend_.reset();
    return testing::internal::GetCapturedStderr();
  }
  // Polls until `seconds` have passed on the console's clock.
  static void PollFor(double seconds) {
    const double until = console::ClockSeconds() + seconds;
    while (console::ClockSeconds() < until) console::PollKey();
  }

  std::unique_ptr<PrivatePulse> pulse_;
  std::unique_ptr<console::Backend> backend_;
};

// The samples of a sound in the recording.
std::vector<float> SamplesOf(const std::vector<float>& samples, const Sound& sound) {
  return {samples.begin() + static_cast<std::ptrdiff_t>(sound.start),
          samples.begin() + static_cast<std::ptrdiff_t>(sound.end)};
}

// Where the first half period of a tone of this frequency lies in a sound's half periods.
std::size_t FirstHalfPeriodNear(const HalfPeriods& runs, double frequency) {
  const double wanted = Rate / frequency / 2;
  for (std::size_t i = 0; i < runs.lengths.size(); ++i) {
    if (std::abs(runs.lengths[i] - wanted) <= 1) return i;
  }
  return runs.lengths.size();
}

TEST_F(ServerSpeaker, PlaysTheToneLogWholeAndTheSweepsWithoutAHole) {
  constexpr double SweepSeconds = 3;
  const std::vector<LoggedTone> logged = ToneLogOf(SweepSeconds);
  ASSERT_GT(logged.size(), 30u);
  pulse_->Record();
  Open();
  PollFor(0.2);
  PlayTonesAndSweeps(SweepSeconds);
  PollFor(0.5);
  const std::vector<float> samples = pulse_->StopRecording();
  const std::string said = Close();
  KeepIfAsked(samples);
  EXPECT_NE(said.find("snorvels: sound through the sound server (pulseaudio "), std::string::npos) << said;

  const std::vector<Sound> sounds = SoundsOf(samples);
  ASSERT_EQ(sounds.size(), 2u) << "the three tones and the sweeps, each one sound; the window said:\n" << said;
  // The first sound: the log's first three tones, in order, each as long as logged (but for
  // the half periods its start and end cut), and nothing else.
  const HalfPeriods runs = HalfPeriodsOf(SamplesOf(samples, sounds[0]));
  std::size_t whole = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("tone " + std::to_string(i + 1) + " of the log");
    const int halves = HalfPeriodsNear(runs, logged[i].frequency);
    whole += static_cast<std::size_t>(halves);
    EXPECT_NEAR(halves, logged[i].ticks * TickSeconds * logged[i].frequency * 2, 2);
    if (i > 0) {
      EXPECT_LT(FirstHalfPeriodNear(runs, logged[i - 1].frequency), FirstHalfPeriodNear(runs, logged[i].frequency));
    }
  }
  EXPECT_LE(runs.lengths.size() - whole, 6u) << "half periods of no tone of the log, more than their ends make";
  EXPECT_TRUE(sounds[0].holes.empty()) << sounds[0].holes.size() << " holes in the three tones";
  // The sweeps: as many as the log holds, back to back without a silent sample.
  const std::size_t sweeps = (logged.size() - 3) / 10;
  const double sweepSamples = 10 * FanfareTicks * TickSeconds * Rate;
  EXPECT_TRUE(sounds[1].holes.empty()) << sounds[1].holes.size() << " holes inside the sweeps, the first of "
                                       << sounds[1].holes.front() << " samples";
  EXPECT_NEAR(static_cast<double>(sounds[1].end - sounds[1].start), static_cast<double>(sweeps) * sweepSamples,
              sweepSamples / 2);
}

// The server killed in the middle of the sweeps: the game sweeps on, silently, and says so
// once; started again, the server is played to once more, and the program says so once. The
// window then closes with the server gone again.
TEST_F(ServerSpeaker, PlaysOnSilentlyWhileTheServerIsGoneAndAgainOnceItIsBack) {
  Open();
  PollFor(0.2);
  bool killed = false, restarted = false;
  std::string log;
  PlayTonesAndSweeps(6, [&](double sweeping) {
    if (!killed && sweeping >= 1) {
      pulse_->Kill();
      killed = true;
    } else if (killed && !restarted && sweeping >= 2) {
      ASSERT_TRUE(pulse_->Start(log)) << log;
      pulse_->Record();
      restarted = true;
    }
  });
  PollFor(0.3);
  ASSERT_TRUE(restarted);
  const std::vector<float> samples = pulse_->StopRecording();
  pulse_->Kill();
  const std::string said = Close();
  KeepIfAsked(samples);

  // Once each time: the last going may come too late to be told before the window closes.
  const std::string gone = "snorvels: the sound server has gone; the game plays on silently until it is back\n";
  const std::string back = "snorvels: the sound server is back; so is the sound\n";
  const std::size_t backAt = said.find(back);
  ASSERT_NE(backAt, std::string::npos) << said;
  EXPECT_EQ(said.find(back, backAt + 1), std::string::npos) << said;
  const std::size_t goneAt = said.find(gone);
  EXPECT_LT(goneAt, backAt) << said;
  EXPECT_GT(said.find(gone, goneAt + 1), backAt) << said;
  // Back at a tone a second after the last look at most: a second and more of sweeps follows.
  const std::vector<Sound> sounds = SoundsOf(samples);
  ASSERT_FALSE(sounds.empty()) << "nothing played after the server came back";
  const Sound& sweeps = sounds.back();
  EXPECT_GT(sweeps.end - sweeps.start, static_cast<std::size_t>(Rate)) << "less than a second of sweeps";
  EXPECT_TRUE(sweeps.holes.empty()) << sweeps.holes.size() << " holes inside the sweeps after the server came back";
}

// The sink the sweeps play to goes away in the middle of them: the server moves the stream
// to the sink left, where the sweeps go on. The move itself may lose what the old sink had
// read ahead (a few samples): one hole at most.
TEST_F(ServerSpeaker, FollowsItsStreamToAnotherSinkWhenItsSinkGoes) {
  ASSERT_TRUE(pulse_->AddSink("other"));
  Open();
  PollFor(0.2);
  bool moved = false;
  PlayTonesAndSweeps(5, [&](double sweeping) {
    if (!moved && sweeping >= 1) {
      pulse_->Record("other");
      ASSERT_TRUE(pulse_->RemoveSink("speaker"));
      moved = true;
    }
  });
  PollFor(0.3);
  const std::vector<float> samples = pulse_->StopRecording();
  const std::string said = Close();
  KeepIfAsked(samples);
  const std::vector<Sound> sounds = SoundsOf(samples);
  ASSERT_FALSE(sounds.empty()) << "nothing played on the other sink; the window said:\n" << said;
  const Sound& sweeps = sounds.back();
  EXPECT_GT(sweeps.end - sweeps.start, static_cast<std::size_t>(Rate)) << "less than a second of sweeps";
  EXPECT_LE(sweeps.holes.size(), 1u) << sweeps.holes.size() << " holes inside the sweeps on the other sink";
  if (!sweeps.holes.empty()) {
    EXPECT_LE(sweeps.holes.front(), 0.01 * Rate) << "a hole of more than 10 ms";
  }
  EXPECT_EQ(said.find("has gone"), std::string::npos) << "the stream was lost, not moved:\n" << said;
}

}  // namespace
