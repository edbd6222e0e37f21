// The speaker through the desktop's sound server, where this system has one the console can
// talk to itself (PulseAudio, or PipeWire's pulse server, on Linux). A window without one
// plays through its own toolkit's audio instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace console {

class ServerSpeaker {
 public:
  virtual ~ServerSpeaker() = default;
  // A tone of `seconds` from `start` on the console clock (see ToneStream::Add). Never
  // blocks on the server: while it is gone the tone is dropped.
  virtual void Queue(double start, double frequency, double seconds, bool newSound) = 0;
  // The program is about to wait: the tones it queued since it last waited, which may fall
  // inside what the server has queued already, are written over that at once, together.
  virtual void Flush() = 0;
  // Which server it plays through, for the line that says so.
  virtual std::string Name() const = 0;
};

// The speaker on the sound server that answers, or nullptr when none does (within a second)
// or this system has none. `clock` reads the console's clock; the speaker's thread calls it
// too. Later losses of the server and its return are told once each on standard error.
std::unique_ptr<ServerSpeaker> OpenServerSpeaker(std::function<double()> clock);

}  // namespace console
