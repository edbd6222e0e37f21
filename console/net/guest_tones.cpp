/*
 * Turns tones stamped with the host's clock into due times on ours and hands them out in order of
 * arrival.
 */
#include "console/net/guest_tones.h"

#include <algorithm>

namespace console {

bool GuestTones::Take(const net::ArrivedTone& arrived, double now) {
  // Lowered even by a tone then dropped, and it moves waiting tones too. Arrival 12.30 at host
  // clock 10.00 gives 2.30, so start 10.10 is due at 12.45.
  offset_ = std::min(offset_, arrived.arrived - arrived.tone.hostClock);
  if (Due(arrived.tone) > now + ToneWindowSeconds || tones_.size() >= MostWaitingTones) return false;
  tones_.push_back(arrived.tone);
  return true;
}

bool GuestTones::TakeDue(double now, net::ToneMessage& tone, double& start) {
  if (tones_.empty() || Due(tones_.front()) > now) return false;
  tone = tones_.front();
  start = Due(tone);
  tones_.pop_front();
  return true;
}

}  // namespace console
