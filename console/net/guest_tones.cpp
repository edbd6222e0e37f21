/*
 * Turns each tone's start on the host's clock into a due time on ours, queues it in arrival order,
 * and adapts the extra latency to how late tones come.
 */
#include "console/net/guest_tones.h"

#include <algorithm>

namespace console {

bool GuestTones::Take(const net::ArrivedTone& arrived, double now) {
  // The first tone replaces the infinite starting value, so offset_ is finite before Due adds it.
  offset_ = std::min(offset_, arrived.arrived - arrived.tone.hostClock);
  if (arrived.arrived - lastLate_ > CalmSeconds && wantedExtra_ > 0) {
    wantedExtra_ = std::max(0.0, wantedExtra_ - ExtraLatencyStep);
    lastLate_ = arrived.arrived - CalmSeconds / 2;  // the next step down in half the time
  }
  if (arrived.tone.newSound) extra_ = wantedExtra_;
  const double due = Due(arrived.tone);
  const bool late = due < arrived.arrived;
  if (late && !lastWasLate_) ++holes_;
  lastWasLate_ = late;
  if (late) {
    lastLate_ = arrived.arrived;
    // A tone 0.1 s late while extra_ is 0 asks for 2 * 0.1 + 0.05 = 0.25 s.
    wantedExtra_ = std::min(MostExtraLatency, std::max(wantedExtra_, extra_ + 2 * (arrived.arrived - due) + ExtraLatencyMargin));
  }
  if (due > now + ToneWindowSeconds || tones_.size() >= MostWaitingTones) return false;
  tones_.push_back({arrived.tone, due});
  return true;
}

bool GuestTones::TakeDue(double now, net::ToneMessage& tone, double& start) {
  if (tones_.empty() || tones_.front().due > now) return false;
  tone = tones_.front().tone;
  start = tones_.front().due;
  tones_.pop_front();
  return true;
}

}  // namespace console
