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
constexpr double GuestToneLatency = net::ToneBatchSeconds + 0.05;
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
  double NextDue() const { return Due(tones_.front()); }
  // The first waiting tone, if it is due by `now`, with its start on our clock; false when none is.
  bool TakeDue(double now, net::ToneMessage& tone, double& start);

 private:
  double Due(const net::ToneMessage& tone) const { return tone.start + offset_ + GuestToneLatency; }
  std::deque<net::ToneMessage> tones_;
  // Our clock minus the host's, as small as it was ever seen: the least delayed message
  // tells it best.
  double offset_ = std::numeric_limits<double>::infinity();
};

}  // namespace console
