// The speaker's tone stream as a small WebAssembly module of its own, for the page's audio
// worklet (speaker_worklet.js): the worklet runs on the browser's audio thread, where the
// program's module does not, and pulls its samples from the same ToneStream the window's
// audio device pulls from.
#include <memory>

#include "console/sound/tone_stream.h"

namespace {

// The worklet asks for one render quantum at a time; this is room for the largest.
constexpr int MostSamples = 4096;
// A page's script wakes less punctually than a native program: a timer fires tens of
// milliseconds late now and then, while the browser collects its garbage or draws. The
// stream plays this far behind the clock, so a sound's next tones still come in time.
constexpr double PageMarginSeconds = 0.07;

std::unique_ptr<console::ToneStream> stream;
float samples[MostSamples];

}  // namespace

extern "C" {

// The device starts, or starts anew after it was suspended, at this sample rate.
__attribute__((used)) void SpeakerStart(int sampleRate) {
  if (!stream) {
    stream = std::make_unique<console::ToneStream>(sampleRate, PageMarginSeconds);
  } else {
    stream->StartDevice(sampleRate);
  }
}

// A tone of `seconds` from `start` on the console's clock (see ToneStream::Add).
__attribute__((used)) void SpeakerAdd(double start, double seconds, double frequency, int newSound) {
  if (stream) stream->Add(start, seconds, frequency, newSound != 0);
}

// The next `count` samples, asked for at `now` on the console's clock; where they lie.
__attribute__((used)) float* SpeakerFill(int count, double now) {
  if (!stream || count < 0 || count > MostSamples) return nullptr;
  stream->Fill(samples, count, now);
  return samples;
}
}
