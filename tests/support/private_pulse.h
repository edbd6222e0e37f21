// A PulseAudio server of the test's own: its socket, runtime folder and home in a folder of
// the test's own, a null sink at 44.1 kHz mono whose monitor a recorder can take down, and
// PULSE_SERVER pointing this process (and what it starts) at it. Killed and started again
// at will; stopped with everything it started when the object goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/test_folder.h"

class PrivatePulse {
 public:
  // Whether pulseaudio and parecord are installed; a test without them skips itself.
  static bool Installed();
  PrivatePulse();
  ~PrivatePulse();
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  // Starts the server and waits until it answers; false (with the log) if it does not.
  bool Start(std::string& log);
  // Kills it at once (SIGKILL), as a crash would, and with it the recorder.
  void Kill();
  // Starts recording a sink's monitor into a new file (raw mono float32 at 44.1 kHz).
  void Record(const std::string& sink = "speaker");
  // Adds another null sink like the first; takes a sink away with the module that made it.
  bool AddSink(const std::string& sink) const;
  bool RemoveSink(const std::string& sink) const;
  // Ends the recording; its samples.
  std::vector<float> StopRecording();
  // Runs pactl with these arguments against the server; true when it succeeds.
  bool Pactl(const std::string& arguments) const;

 private:
  TestFolder folder_;
  std::string socket_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
  std::string recording_;
  int recordings_ = 0;
};
