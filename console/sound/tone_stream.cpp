#include "console/sound/tone_stream.h"

#include <algorithm>
#include <cmath>

namespace console {
namespace {

// The speaker's two levels, well below full scale.
constexpr float Loudness = 0.12f;
// A new sound that follows the last one without a pause is shifted only when the stream has
// drifted this far from the device's pace; smaller differences wait for a silence.
constexpr double DriftToleranceSeconds = 0.003;
// The same against where the last pulls place the device, which they tell less exactly.
constexpr double PaceToleranceSeconds = 0.008;
// What one such shift may skip of a new sound: this much, and this share of the sound before.
constexpr double MaxSkipSeconds = 0.005;
constexpr double MaxSkipShare = 0.1;
// A tone whose moment passed longer ago than this when the device comes to it starts where
// the stream should be by then, not at its beginning; so does a sound after one that the
// device stalled in. The first sound of a device just opened or let go plays whole however
// late it is: the device was slow to start, and the sound is all the player asked to hear.
constexpr double StaleStartSeconds = 0.25;
// How late the program may queue a tone of a sound for it still to follow the tone before.
constexpr double BridgedSeconds = 0.25;
// A tone that ended this long before the newest one starts will never be wanted (the device
// stopped pulling for a while): it is dropped, so the queue cannot grow without bound.
constexpr double StaleSeconds = 1.0;

}  // namespace

ToneStream::ToneStream(int sampleRate, double marginSeconds)
    : rate_(sampleRate), margin_(marginSeconds), pace_(sampleRate) {}

void ToneStream::StartDevice(int sampleRate) {
  if (sampleRate == rate_) {
    pace_.Restart();
  } else {
    pace_ = DevicePace(sampleRate);
  }
  rate_ = sampleRate;
  pulled_ = 0;
  playing_ = false;
  resumeAt_ = -1;
  freshDevice_ = true;
}

double ToneStream::Due(std::int64_t n) const { return pace_.Clock(n) - margin_; }

void ToneStream::Add(double start, double seconds, double frequency, bool newSound) {
  // Inside a sound the program queues each tone as soon as it may; a later start means it
  // woke late, not that it wanted a pause. The tone follows on, and so do the rest of the
  // sound's tones, as long as the lateness fits in the stream's margin.
  if (newSound) {
    lateness_ = 0;
  } else if (const double late = start - lateness_ - lastEnd_; late > 0 && late < BridgedSeconds) {
    lateness_ += late;
  }
  start -= lateness_;
  lastEnd_ = start + seconds;
  while (!tones_.empty() && tones_.front().end < start - StaleSeconds) {
    tones_.pop_front();
    playing_ = false;
  }
  tones_.push_back({start, start + seconds, frequency, newSound});
}

void ToneStream::Fill(float* samples, int count, double now) {
  pace_.Pulled(pulled_ + count, now);
  for (int i = 0; i < count; ++i) samples[i] = Next(pulled_ + i);
  pulled_ += count;
}

void ToneStream::StartRun(std::int64_t n, double at, double lag) {
  playing_ = true;
  freshDevice_ = false;
  runSample_ = n;
  runStart_ = at;
  runLag_ = lag;
  soundStart_ = at;
}

float ToneStream::Next(std::int64_t n) {
  const double halfSample = 0.5 / rate_;
  for (;;) {
    if (!playing_) {
      // A silence follows the device's pace. The next tone starts when its moment comes, or
      // at once, whole, when that has passed (the device has only just opened, or the
      // stream lags behind): the lag is then taken out of this silence.
      if (tones_.empty()) return 0.0f;
      const double start = tones_.front().start;
      if (resumeAt_ >= 0) {
        // A fast device has waited out what the run before got ahead.
        if (n < resumeAt_) return 0.0f;
        resumeAt_ = -1;
        StartRun(n, start, 0);
      } else {
        const double due = Due(n);
        const double lag = start - due;
        if (lag > 0) return 0.0f;
        if (lag < -StaleStartSeconds && !freshDevice_) {
          // Far too late (the device stalled): what is past is not played.
          StartRun(n, due, 0);
        } else {
          StartRun(n, start, lag);
        }
      }
    }
    const double at = RunTime(n);
    const QueuedTone& tone = tones_.front();
    if (at < tone.end) {
      phase_ += tone.frequency / rate_;
      phase_ -= std::floor(phase_);
      return phase_ < 0.5 ? Loudness : -Loudness;
    }
    const double end = tone.end;
    tones_.pop_front();
    if (tones_.empty() || tones_.front().start - end > halfSample) {
      playing_ = false;  // the run ends: a pause, or the device has caught up with the program
      continue;
    }
    if (!tones_.front().newSound) continue;  // the sound goes on
    // How far the run has got ahead of the device: by the device's rate, its late start
    // and the difference between that rate and the nominal one it plays at, which the
    // uneven moments of the pulls hardly touch; and, as a safety net while the rate is not
    // yet known or not quite right, against where the last pulls place the device.
    const double drift = runLag_ + (at - runStart_) - pace_.Elapsed(runSample_, n);
    const double offPace = at - Due(n);
    double ahead = 0;
    if (pace_.RateKnown() && std::abs(drift) > DriftToleranceSeconds) {
      ahead = drift;
    } else if (std::abs(offPace) > PaceToleranceSeconds) {
      ahead = offPace;
    }
    const double sound = at - soundStart_;
    soundStart_ = at;
    if (ahead > 0) {
      playing_ = false;  // a fast device waits before the new sound
      resumeAt_ = n + std::llround(ahead * rate_);
    } else if (ahead < 0) {
      // A slow device skips into the new sound, at most a little more than it can have
      // drifted during the last one (a lag learnt late goes over several sounds); a device
      // that stalled skips what it missed.
      const double most = -ahead > StaleStartSeconds ? -ahead : MaxSkipSeconds + MaxSkipShare * sound;
      const double skip = std::min(-ahead, most);
      StartRun(n, at + skip, ahead + skip);
    }
  }
}

}  // namespace console
