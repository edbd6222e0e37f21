// The speaker's samples: the console's tones as a square wave, for an audio device that
// pulls them a buffer at a time. Free of any platform, so a simulated device can drive it;
// the caller serialises the calls (the device pulls on a thread of its own).
//
// Every tone has its place on the console's clock. The stream plays a fixed latency behind
// that clock, a little more than one device buffer, so the tones a buffer needs are known
// when the device asks for it, although the program queues a tone only while the one
// before it still sounds. Inside a run of back-to-back tones the samples follow each other
// whatever the moments and sizes of the pulls, and each tone ends where its end falls on
// the sample grid, so fractions carry over: ten tones of 242.3 samples last 2423.
//
// A device whose clock runs slow or fast drifts away from the console's clock. The stream
// follows the device's own pace and takes the difference out of silences; where one sound
// follows another without a pause it shifts the new sound instead (a fast device waits a
// moment before it, a slow one skips into its start), never a tone inside a sound.
#pragma once

#include <cstdint>
#include <deque>

#include "console/sound/device_pace.h"

namespace console {

class ToneStream {
 public:
  // How far behind the console's clock the last sample of a pull stands: room for the
  // program waking a little late to queue the next tone and for the device pulling at uneven
  // moments. The first sample of a pull stands one device buffer further back: with 512
  // samples at 44.1 kHz the stream plays about 27 ms behind the clock.
  static constexpr double DefaultMarginSeconds = 0.015;
  explicit ToneStream(int sampleRate, double marginSeconds = DefaultMarginSeconds);

  // A tone of `seconds` from `start` on the console clock. `newSound`: the program did
  // something else (polled the keyboard) since the tone before it, so this one begins a
  // new sound and the stream may shift it against the one before. Inside a sound a tone
  // follows the one before it without a pause even when the program queued it late.
  void Add(double start, double seconds, double frequency, bool newSound);
  // Fills the next `count` samples, asked for at `now` on the console clock.
  void Fill(float* samples, int count, double now);
  // The device starts anew from an empty buffer (opened, or let go after it was held):
  // where it stands is learnt again from its first pull, and its rate too if that changed.
  void StartDevice(int sampleRate);

  // Nothing queued and nothing sounding.
  bool Silent() const { return tones_.empty(); }
  // Where the tone added last starts on the console clock, as the stream plays it (a tone
  // the program queued late inside a sound is moved up to the one before); only when not
  // Silent().
  double LastStart() const { return tones_.back().start; }
  int SampleRate() const { return rate_; }

 private:
  struct QueuedTone {
    double start;
    double end;
    double frequency;
    bool newSound;
  };
  // The console time device sample `n` stands for when the stream keeps its latency.
  double Due(std::int64_t n) const;
  // Where the run playing now has got to at sample `n`.
  double RunTime(std::int64_t n) const { return runStart_ + static_cast<double>(n - runSample_) / rate_; }
  void StartRun(std::int64_t n, double at, double lag);
  float Next(std::int64_t n);

  int rate_;
  double margin_;
  std::deque<QueuedTone> tones_;
  // Where the last tone added ends, and how much earlier than asked the tones of the sound
  // being added play, because the program queued them late.
  double lastEnd_ = 0;
  double lateness_ = 0;
  // Samples the device has taken so far, and when it takes them.
  std::int64_t pulled_ = 0;
  DevicePace pace_;
  // The run of back-to-back tones playing now: sample `runSample_` stands for `runStart_`,
  // which was `runLag_` later than the device's pace (negative when it started late).
  bool playing_ = false;
  std::int64_t runSample_ = 0;
  double runStart_ = 0;
  double runLag_ = 0;
  // Where the sound playing now began in the run.
  double soundStart_ = 0;
  // No run has started since the device started anew: its first sound plays whole.
  bool freshDevice_ = true;
  // A silence that ends at this sample, not at the next tone's moment (-1: none).
  std::int64_t resumeAt_ = -1;
  double phase_ = 0;
};

}  // namespace console
