/*
 * Plays queued tones one after another as a square wave. Queue appends on the caller's thread and
 * Fill consumes on SDL's audio thread, with mutex_ guarding the queue between them. Open must come
 * first, because tones queued without a device are dropped.
 */
#include "console/sdl_speaker.h"

#include <cmath>

namespace console {

constexpr float Loudness = 0.12f;

bool SdlSpeaker::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{}, got{};
  wanted.freq = sampleRate_;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SdlSpeaker::Callback;
  wanted.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  // Stored before the device is unpaused, since Fill divides by it.
  sampleRate_ = got.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::Queue(double frequency, double seconds) {
  if (device_ == 0) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  tones_.push_back({frequency, std::lround(seconds * sampleRate_)});
}

void SdlSpeaker::Callback(void* self, Uint8* stream, int length) {
  static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void SdlSpeaker::Fill(float* samples, int count) {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < count; ++i) {
    while (!tones_.empty() && tones_.front().samplesLeft <= 0) tones_.pop_front();
    if (tones_.empty()) {
      samples[i] = 0;
      continue;
    }
    QueuedTone& tone = tones_.front();
    // The phase counts periods: 441 Hz at 44100 samples a second adds 0.01 a sample. It carries
    // over between tones, so a new one does not restart the wave.
    phase_ += tone.frequency / sampleRate_;
    phase_ -= std::floor(phase_);
    samples[i] = phase_ < 0.5 ? Loudness : -Loudness;
    --tone.samplesLeft;
  }
}

}  // namespace console
