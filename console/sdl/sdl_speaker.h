// The PC speaker on SDL's audio device: the tone stream, pulled by SDL's audio callback.
// An open device wakes its thread for every buffer, even paused, so in silence the
// speaker lets it sleep: a moment after the last tone has played it holds the callback
// (the thread then waits on the device's lock), and after a longer silence it closes the
// device, so that the sound server may sleep too. The next tone lets it go, or opens it.
#pragma once

#include <SDL.h>

#include <functional>
#include <mutex>

#include "console/sound/tone_stream.h"

namespace console {

class SdlSpeaker {
 public:
  // Readies SDL's audio; false when there is none, and the speaker stays silent. `clock`
  // reads the console's clock; the audio thread calls it too.
  bool Open(std::function<double()> clock);
  ~SdlSpeaker() { Close(); }
  // A tone of `seconds` from `start` on the console clock (see ToneStream::Add).
  void Queue(double start, double frequency, double seconds, bool newSound);
  // Takes the speaker's own events (its silences); true when `event` was one of them.
  bool Handle(const SDL_Event& event);
  // Closes the device; the next tone opens it again.
  void Close();

 private:
  bool OpenDevice();
  void Hold();
  void LetGo();
  static void Callback(void* self, Uint8* stream, int length);
  void Fill(float* samples, int count);
  static Uint32 CloseTimer(Uint32 interval, void* self);

  std::function<double()> clock_;
  bool usable_ = false;
  // The speaker's events: the device has been silent a moment; a long while.
  Uint32 silentEvent_ = 0;
  Uint32 closeEvent_ = 0;
  SDL_AudioDeviceID device_ = 0;
  bool held_ = false;
  SDL_TimerID closeTimer_ = 0;
  // Shared with the audio thread.
  std::mutex mutex_;
  ToneStream stream_{44100};
  double silentSince_ = -1;
  bool silenceReported_ = false;
};

}  // namespace console
