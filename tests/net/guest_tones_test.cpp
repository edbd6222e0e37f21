// The host's tones on a guest's speaker: played a small latency behind the host's clock,
// and only those due soon, and only so many.
#include <gtest/gtest.h>

#include "console/net/guest_tones.h"

using console::GuestTones;
using console::GuestToneLatency;
using console::MostWaitingTones;
using console::ToneWindowSeconds;
using console::net::ArrivedTone;
using console::net::ToneMessage;

namespace {

// A tone sent at host clock `sent` to start at `start`, arriving at our `arrived`.
ArrivedTone Tone(double sent, double start, double arrived) { return {ToneMessage{sent, start, 440, 1, true}, arrived}; }

TEST(GuestTones, TonesPlayOnOurClockALatencyBehindAndOnlyThoseDueSoon) {
  // Our clock runs 100 s ahead of the host's; the network takes 10 ms at least.
  struct Case {
    const char* what;
    ArrivedTone tone;
    double now;
    bool kept;
  } cases[] = {
      {"due at once", Tone(1, 1, 101.01), 101.01, true},
      {"a sound ahead, as a host's queue holds", Tone(2, 2.5, 102.01), 102.01, true},
      {"just inside the window", Tone(3, 3 + ToneWindowSeconds - GuestToneLatency - 0.02, 103.01), 103.01, true},
      {"beyond the window", Tone(4, 4 + ToneWindowSeconds + 1, 104.01), 104.01, false},
      {"an hour ahead", Tone(5, 3605, 105.01), 105.01, false},
  };
  GuestTones tones;
  for (const auto& c : cases) EXPECT_EQ(tones.Take(c.tone, c.now), c.kept) << c.what;
  EXPECT_EQ(tones.WaitingCount(), 3u);
  ToneMessage tone;
  double start = 0;
  EXPECT_FALSE(tones.TakeDue(101.0, tone, start)) << "not yet due";
  EXPECT_FALSE(tones.TakeDue(101.01 + GuestToneLatency - 0.001, tone, start)) << "played before its latency";
  ASSERT_TRUE(tones.TakeDue(101.01 + GuestToneLatency, tone, start));
  EXPECT_NEAR(start, 101.01 + GuestToneLatency, 1e-9);
  EXPECT_NEAR(tones.NextDue(), 102.51 + GuestToneLatency, 1e-9);
}

TEST(GuestTones, AHostThatSendsToneUponToneFillsABoundedQueue) {
  GuestTones tones;
  std::size_t kept = 0;
  for (int i = 0; i < 100000; ++i) kept += tones.Take(Tone(1, 1 + i * 1e-5, 1.001), 1.001) ? 1 : 0;
  EXPECT_EQ(kept, MostWaitingTones);
  EXPECT_EQ(tones.WaitingCount(), MostWaitingTones);
  // As they play, room comes again.
  ToneMessage tone;
  double start = 0;
  while (tones.TakeDue(10, tone, start)) {
  }
  EXPECT_TRUE(tones.Take(Tone(9, 9.5, 9.001), 9.001));
}

}  // namespace
