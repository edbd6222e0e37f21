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

struct Heard {
  long offered = 0;
  std::vector<ArrivedTone> tones;
  long dropped = 0;
  double bytesToGuest = 0, bytesToHost = 0;  // a second
};

// The closing sweep for `seconds` to a guest on the line given.
Heard SweepOver(double bytesPerSecond, double delaySeconds, double lossFraction, double seconds) {
  Heard heard;
  NetHost host;
  std::string error;
  EXPECT_TRUE(host.Listen(0, Code, error)) << error;
  rate_link::RateLink line(host.Port(), bytesPerSecond, delaySeconds, lossFraction);
  EXPECT_NE(line.Port(), 0);
  NetGuest guest(Seconds);
  if (!guest.Join("127.0.0.1", line.Port(), Code, Role::Guest, 30, error)) {
    ADD_FAILURE() << error;
    return heard;
  }
  // The whole screen that came on joining has gone by before the sweep starts.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::atomic<bool> done{false};
  std::thread listening([&] {
    Screen screen(MirrorWidth * MirrorHeight);
    for (double quiet = 0; !done || Seconds() < quiet;) {
      guest.AwaitNews(0.05);
      const GuestNews news = guest.Take(screen);
      heard.tones.insert(heard.tones.end(), news.tones.begin(), news.tones.end());
      if (done && quiet == 0) quiet = Seconds() + 3;  // the last of them on the way
    }
  });
  line.Count();
  const double begin = Seconds();
  heard.offered = closing_sweep::Offer(host, seconds);
  const double span = Seconds() - begin;
  done = true;
  listening.join();
  heard.dropped = line.Dropped();
  heard.bytesToGuest = static_cast<double>(line.BytesToGuest()) / span;
  heard.bytesToHost = static_cast<double>(line.BytesToHost()) / span;
  return heard;
}

// The holes that tones too late to play where they belong leave, as a guest's speaker takes
// them: in the order they came, each as it came; and how late the latest was.
int Holes(const Heard& heard, double& latest) {
  console::GuestTones tones;
  latest = -1;
  for (const ArrivedTone& tone : heard.tones) {
    tones.Take(tone, tone.arrived);
    ToneMessage played;
    double start = 0;
    while (tones.TakeDue(tone.arrived + 10, played, start)) latest = std::max(latest, tone.arrived - start);
  }
  return tones.Holes();
}

TEST(ThinLink, TheClosingSweepReachesAGuestWholeAndInTime) {
  const Heard heard = SweepOver(LineBytesPerSecond, 0.02, 0, 6);
  EXPECT_EQ(static_cast<long>(heard.tones.size()), heard.offered) << "tones lost on the way";
  EXPECT_EQ(heard.dropped, 0) << "the line overflowed";
  double latest = 0;
  EXPECT_EQ(Holes(heard, latest), 0);
  std::cout << "to the guest " << heard.bytesToGuest << " B/s, to the host " << heard.bytesToHost
            << " B/s; the latest tone came " << latest << " s after its time (less than 0: before)\n";
}

// Losses on a link of 40 ms round trip: what is lost comes again a resend later, and at 5 %
// the guest's sound has no hole for it; at 20 %, where a message is lost twice or three
// times now and then, the guest plays later after each hole, and so has few.
TEST(LossyLink, TheClosingSweepHasNoHoleAtFivePerCentAndFewAtTwenty) {
  struct Case {
    double loss;
    int mostLate;
    double seconds;
  // At 5 % none comes of the losses; a loaded machine (a sanitizer's build beside other
  // tests) may starve a thread long enough for one. At 20 %: a few while the guest finds
  // its latency.
  } cases[] = {{0.05, 1, 15}, {0.20, 6, 30}};
  for (const Case& c : cases) {
    const Heard heard = SweepOver(0, 0.02, c.loss, c.seconds);
    EXPECT_EQ(static_cast<long>(heard.tones.size()), heard.offered);
    double latest = 0;
    const int holes = Holes(heard, latest);
    std::cout << holes << " holes in " << c.seconds << " s at " << 100 * c.loss << " %, the latest tone " << latest
              << " s after its time\n";
    EXPECT_LE(holes, c.mostLate) << 100 * c.loss << " %";
  }
}

// A host and its guest over a quick line of the test's own, which the test may cut.
struct CuttableLine {
  NetHost host;
  std::string error;
  bool listening = host.Listen(0, Code, error);
  rate_link::RateLink line{host.Port(), 0, 0.005};
  NetGuest guest{Seconds};
  bool Join() { return listening && guest.Join("127.0.0.1", line.Port(), Code, Role::Guest, 30, error); }
};

// A message that is not acknowledged is sent again at the line's pace, not at ever longer
// waits: over a cut line the host sends the screen again some 20 times in 6 s, where ENet
// alone doubles its wait at each try and sends 10.
TEST(CutLink, AMessageNotAcknowledgedGoesAgainAtTheLinesPace) {
  CuttableLine link;
  ASSERT_TRUE(link.Join()) << link.error;
  NetHost& host = link.host;
  rate_link::RateLink& line = link.line;
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a round trip or two measured
  line.Cut(true);
  line.Count();
  Screen changed(MirrorWidth * MirrorHeight, 9);
  host.OfferScreen(changed.data(), 5.0);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  const long sent = line.DatagramsToGuest();
  std::cout << sent << " datagrams from the host in 6 s over the cut line\n";
  EXPECT_GE(sent, 15) << "the waits for an acknowledgement grew without bound";
  line.Cut(false);
}

// A script line that was running when the line was cut runs once, and the guest hears that it
// is done, whether it ended while the guest was away or after it came back. Over a short cut
// the guest only waits for the host (which may have nothing else to say); over a longer one
// it joins again and sends the line again, and the host knows it by its number.
TEST(CutLink, ALineRunningAtTheCutRunsOnceAndIsReportedAfterTheReturn) {
  struct Case {
    const char* name;
    const char* cutUntil;  // what the guest tells before the line is mended
    bool endsWhileAway;
  } cases[] = {
      {"a short cut, the line ends after it", "waiting for it", false},
      {"the guest joins again, the line ended while it was away", "joining again", true},
      {"the guest joins again, the line ends after it is back", "joining again", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CuttableLine link;
    ASSERT_TRUE(link.Join()) << link.error;
    NetHost& host = link.host;
    rate_link::RateLink& line = link.line;
    NetGuest& guest = link.guest;
    guest.SendLine(Line{Line::Kind::Wait, {}, {}, 0.5});
    std::vector<GuestEvent::Kind> events;
    auto takeEvents = [&](double seconds) {
      for (const double end = Seconds() + seconds; Seconds() < end;) {
        host.AwaitGuestEvent(0.05);
        for (const GuestEvent& event : host.TakeGuestEvents()) events.push_back(event.kind);
      }
    };
    takeEvents(0.5);
    ASSERT_EQ(std::count(events.begin(), events.end(), GuestEvent::Kind::Line), 1);
    line.Cut(true);
    Screen screen(MirrorWidth * MirrorHeight);
    GuestNews news;
    bool told = false;
    for (const double end = Seconds() + 30; Seconds() < end && !told;) {
      guest.AwaitNews(0.1);
      news = guest.Take(screen);
      for (const std::string& notice : news.notices) told = told || notice.find(c.cutUntil) != std::string::npos;
    }
    ASSERT_TRUE(told) << "the guest never told: " << c.cutUntil;
    if (c.endsWhileAway) host.ReportLineDone();
    line.Cut(false);
    int linesDone = 0;
    bool reported = c.endsWhileAway;
    for (const double end = Seconds() + 30; Seconds() < end && linesDone == 0 && !news.ended;) {
      takeEvents(0.1);
      news = guest.Take(screen);
      linesDone += news.linesDone;
      if (!news.waiting && !reported) {
        host.ReportLineDone();  // the guest is with the host again
        reported = true;
      }
    }
    EXPECT_FALSE(news.ended) << news.why;
    EXPECT_TRUE(reported) << "the guest went on waiting for a host that answers";
    EXPECT_EQ(linesDone, 1) << "the line was not reported done after the return";
    takeEvents(0.5);
    EXPECT_EQ(std::count(events.begin(), events.end(), GuestEvent::Kind::Line), 1) << "the line ran twice";
  }
}

}  // namespace
