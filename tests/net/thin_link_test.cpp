// The closing sweep over a line of 64 kbit/s each way: every tone reaches the guest, and in
// time to be played where it belongs, a guest's latency behind the host's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <limits>
#include <thread>
#include <vector>

#include "console/net/guest_tones.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "net/closing_sweep.h"
#include "net/rate_link.h"

using namespace console::net;
using closing_sweep::Seconds;

namespace {

constexpr char Code[] = "K7MQ2X9RTB4W";
constexpr double LineBytesPerSecond = 64000 / 8;

TEST(ThinLink, TheClosingSweepReachesAGuestWholeAndInTime) {
  NetHost host;
  std::string error;
  ASSERT_TRUE(host.Listen(0, Code, error)) << error;
  rate_link::RateLink line(host.Port(), LineBytesPerSecond, 0.02);
  ASSERT_NE(line.Port(), 0);
  NetGuest guest(Seconds);
  ASSERT_TRUE(guest.Join("127.0.0.1", line.Port(), Code, Role::Guest, 30, error)) << error;
  // The whole screen that came on joining has gone by before the sweep starts.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<ArrivedTone> heard;
  std::atomic<bool> done{false};
  std::thread listening([&] {
    Screen screen(MirrorWidth * MirrorHeight);
    for (double quiet = 0; !done || Seconds() < quiet;) {
      guest.AwaitNews(0.05);
      const GuestNews news = guest.Take(screen);
      heard.insert(heard.end(), news.tones.begin(), news.tones.end());
      if (done && quiet == 0) quiet = Seconds() + 3;  // the last of them on the way
    }
  });
  line.Count();
  const double begin = Seconds();
  const long offered = closing_sweep::Offer(host, 6);
  const double span = Seconds() - begin;
  done = true;
  listening.join();
  EXPECT_EQ(static_cast<long>(heard.size()), offered) << "tones lost on the way";
  EXPECT_EQ(line.Dropped(), 0) << "the line overflowed";
  // Played as a guest plays them: its clock less the host's, as least it was seen, and its
  // latency; a tone that came after that moment leaves a hole.
  double offset = std::numeric_limits<double>::infinity();
  for (const ArrivedTone& tone : heard) offset = std::min(offset, tone.arrived - tone.tone.hostClock);
  double latest = -1;
  for (const ArrivedTone& tone : heard) {
    latest = std::max(latest, tone.arrived - (tone.tone.start + offset + console::GuestToneLatency));
  }
  std::cout << "to the guest " << static_cast<double>(line.BytesToGuest()) / span << " B/s, to the host "
            << static_cast<double>(line.BytesToHost()) / span << " B/s; the latest tone came " << latest
            << " s after its time (less than 0: before)\n";
  EXPECT_LE(latest, 0) << "a tone came after its time";
}

}  // namespace
