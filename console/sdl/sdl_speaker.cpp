#include "console/sdl/sdl_speaker.h"

namespace console {
namespace {

// How long after the last sample of a tone the callback is held: the sound server has
// played out what it was given by then.
constexpr double HoldAfterSeconds = 0.25;
// How long the device stays held before it closes. A held device still keeps the sound
// server's stream open; opening it again costs the next tone some delay.
constexpr Uint32 CloseAfterMilliseconds = 2000;
constexpr int WantedSamples = 512;

}  // namespace

bool SdlSpeaker::Open(std::function<double()> clock) {
  clock_ = std::move(clock);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) return false;
  silentEvent_ = SDL_RegisterEvents(2);
  closeEvent_ = silentEvent_ + 1;
  usable_ = silentEvent_ != static_cast<Uint32>(-1);
  return usable_;
}

bool SdlSpeaker::OpenDevice() {
  SDL_AudioSpec wanted{}, got{};
  wanted.freq = 44100;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = WantedSamples;
  wanted.callback = &SdlSpeaker::Callback;
  wanted.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stream_.StartDevice(got.freq);
    silentSince_ = -1;
    silenceReported_ = false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSpeaker::Queue(double start, double frequency, double seconds, bool newSound) {
  if (!usable_) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stream_.Add(start, seconds, frequency, newSound);
  }
  if (held_) LetGo();
  // A device that cannot be opened now will not be later either: the run goes on silent.
  if (device_ == 0 && !OpenDevice()) usable_ = false;
}

void SdlSpeaker::Hold() {
  SDL_LockAudioDevice(device_);
  held_ = true;
  closeTimer_ = SDL_AddTimer(CloseAfterMilliseconds, &SdlSpeaker::CloseTimer, this);
}

void SdlSpeaker::LetGo() {
  if (closeTimer_ != 0) SDL_RemoveTimer(closeTimer_);
  closeTimer_ = 0;
  {
    // The device's buffer ran empty while it was held: it starts anew.
    const std::lock_guard<std::mutex> lock(mutex_);
    stream_.StartDevice(stream_.SampleRate());
    silentSince_ = -1;
    silenceReported_ = false;
  }
  held_ = false;
  SDL_UnlockAudioDevice(device_);
}

void SdlSpeaker::Close() {
  if (device_ == 0) return;
  if (held_) LetGo();
  // Closing waits for the audio thread to end, so not under the lock its callback takes.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool SdlSpeaker::Handle(const SDL_Event& event) {
  if (!usable_ || (event.type != silentEvent_ && event.type != closeEvent_)) return false;
  if (event.type == closeEvent_) {
    if (held_) Close();
    return true;
  }
  bool silent = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    silent = stream_.Silent();
    if (!silent) silenceReported_ = false;
  }
  if (silent && device_ != 0 && !held_) Hold();  // else a tone came meanwhile
  return true;
}

// On SDL's timer thread: the main thread closes the device.
Uint32 SdlSpeaker::CloseTimer(Uint32 /*interval*/, void* self) {
  SDL_Event event{};
  event.type = static_cast<SdlSpeaker*>(self)->closeEvent_;
  SDL_PushEvent(&event);
  return 0;  // once
}

void SdlSpeaker::Callback(void* self, Uint8* stream, int length) {
  static_cast<SdlSpeaker*>(self)->Fill(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void SdlSpeaker::Fill(float* samples, int count) {
  const double now = clock_();
  const std::lock_guard<std::mutex> lock(mutex_);
  stream_.Fill(samples, count, now);
  if (!stream_.Silent()) {
    silentSince_ = -1;
  } else if (silentSince_ < 0) {
    silentSince_ = now;
  } else if (now - silentSince_ >= HoldAfterSeconds && !silenceReported_) {
    // The main thread holds the device: its own callback cannot.
    SDL_Event event{};
    event.type = silentEvent_;
    silenceReported_ = SDL_PushEvent(&event) > 0;
  }
}

}  // namespace console
