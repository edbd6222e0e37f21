// The PC speaker as a square wave: a queue of tones pulled by the audio callback.
#pragma once

#include <SDL.h>

#include <deque>
#include <mutex>

namespace console {

class SdlSpeaker {
 public:
  // Opens the default audio device; without one the speaker stays silent.
  bool Open();
  ~SdlSpeaker();
  void Queue(double frequency, double seconds);

 private:
  struct QueuedTone {
    double frequency;
    long samplesLeft;
  };
  static void Callback(void* self, Uint8* stream, int length);
  void Fill(float* samples, int count);

  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 44100;
  std::mutex mutex_;
  std::deque<QueuedTone> tones_;
  double phase_ = 0;
};

}  // namespace console
