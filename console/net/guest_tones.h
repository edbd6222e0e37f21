// The host's tones on a guest's or watcher's speaker: each is played at its start on the
// host's clock, turned into ours, a small latency behind. Only tones due within a short
// window ahead of our clock are kept, and only so many: the host's own queue holds a sound
// or two ahead of its clock, so a host that sends more (or far later) ones is not let fill
// the guest's memory with them.
#pragma once

#include <cstddef>
#include <deque>
#include <limits>

#include "console/net/net_guest.h"

namespace console {

// How much later than the host's clock (beyond the least delay the network showed) a guest
// queues the host's tones: the time a host holds tones to send them together, and room for
// the network's jitter, so the tones of a sweep reach the speaker in time to follow one
// another. The speaker adds its own fixed latency.
constexpr double GuestToneLatency = net::ToneBatchSeconds + 0.1;
// A tone that comes after its moment (lost on the way and sent again, on a slow or lossy
// link) leaves a hole: the sounds after it are played later by as much, and a little more,
// up to this much more; and once no tone has been late for a while, less again. A change
// waits for a new sound, so that no sound is torn.
constexpr double MostExtraLatency = 1.0;
constexpr double ExtraLatencyMargin = 0.05;  // beyond the late tone's lateness
constexpr double ExtraLatencyStep = 0.02;    // down, once a CalmSeconds or half one
constexpr double CalmSeconds = 60;
// Tones due further ahead of our clock than this are dropped.
constexpr double ToneWindowSeconds = 5;
constexpr std::size_t MostWaitingTones = 256;

class GuestTones {
 public:
  // Takes a tone that came; false when it is dropped (too far ahead, or too many waiting).
  bool Take(const net::ArrivedTone& arrived, double now);
  bool Waiting() const { return !tones_.empty(); }
  std::size_t WaitingCount() const { return tones_.size(); }
  // When the first waiting tone is due on our clock (Waiting() first).
  double NextDue() const { return tones_.front().due; }
  // How many holes late tones left so far (a run of late tones is one hole), and how much
  // later than the latency the sounds are played now.
  int Holes() const { return holes_; }
  double ExtraLatency() const { return extra_; }
  // The first waiting tone, if it is due by `now`, with its start on our clock; false when none is.
  bool TakeDue(double now, net::ToneMessage& tone, double& start);

 private:
  double Due(const net::ToneMessage& tone) const { return tone.start + offset_ + GuestToneLatency + extra_; }
  struct Queued {
    net::ToneMessage tone;
    double due = 0;  // on our clock, made when it came
  };
  std::deque<Queued> tones_;
  int holes_ = 0;
  bool lastWasLate_ = false;
  double extra_ = 0;
  double wantedExtra_ = 0;  // from the next new sound on
  double lastLate_ = -1e300;
  // Our clock minus the host's, as small as it was ever seen: the least delayed message
  // tells it best.
  double offset_ = std::numeric_limits<double>::infinity();
};

}  // namespace console
