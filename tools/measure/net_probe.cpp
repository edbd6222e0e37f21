// A guest of network play for the measuring scripts (tools/measure/measure_net_play.sh): it joins a
// host and plays player 2 the way the script asks, timing what it sees.
//
//   net_probe lines HOST PORT CODE COUNT
//       sends COUNT script lines of one key each (LEFT and RIGHT by turns, for a headless
//       host that serves), each when the one before is done, and prints for each the
//       milliseconds from sending the key until the guest holds the host's screen after it
//   net_probe keys HOST PORT CODE QUIET SECONDS PRESSES
//       stays QUIET seconds without a key, then presses LEFT and RIGHT by turns, PRESSES a
//       second for SECONDS, as a window's player does (for a host in a window), and prints
//       how often the screen changed
//
// Ends with status 1 when it cannot join or the host ends the game before it is done.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/net/join_code.h"
#include "console/net/net_guest.h"

namespace {

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Tell(const console::net::GuestNews& news) {
  for (const std::string& notice : news.notices) std::fprintf(stderr, "net_probe: %s\n", notice.c_str());
  if (news.ended) std::fprintf(stderr, "net_probe: %s\n", news.why.c_str());
}

const std::string Left{'\0', 75}, Right{'\0', 77};

int Lines(console::net::NetGuest& guest, int count) {
  console::net::Screen screen(console::net::MirrorWidth * console::net::MirrorHeight);
  for (int i = 0; i < count; ++i) {
    console::net::Line line;
    line.keys = {i % 2 == 0 ? Left : Right};
    const double sent = Seconds();
    guest.SendLine(line);
    for (int done = 0; done == 0;) {
      guest.AwaitNews(0.25);
      const console::net::GuestNews news = guest.Take(screen);
      Tell(news);
      if (news.ended) return 1;
      done = news.linesDone;
    }
    std::printf("%.2f\n", (Seconds() - sent) * 1000);
  }
  return 0;
}

int Keys(console::net::NetGuest& guest, double quiet, double seconds, double presses) {
  console::net::Screen screen(console::net::MirrorWidth * console::net::MirrorHeight);
  for (const double end = Seconds() + quiet; Seconds() < end;) {
    guest.AwaitNews(end - Seconds());
    const console::net::GuestNews news = guest.Take(screen);
    Tell(news);
    if (news.ended) return 1;
  }
  const double start = Seconds();
  int pressed = 0, changes = 0;
  for (double now = start; now < start + seconds; now = Seconds()) {
    const double next = presses > 0 ? start + pressed / presses : start + seconds;
    if (now >= next) {
      guest.SendKeys({pressed % 2 == 0 ? Left : Right});
      ++pressed;
      continue;
    }
    guest.AwaitNews(std::min(next, start + seconds) - now);
    const console::net::GuestNews news = guest.Take(screen);
    Tell(news);
    if (news.ended) return 1;
    changes += news.screenChanged ? 1 : 0;
  }
  std::printf("%d presses, %d screens\n", pressed, changes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc != (mode == "keys" ? 8 : 6) || (mode != "lines" && mode != "keys")) {
    std::fprintf(stderr,
                 "usage: net_probe lines HOST PORT CODE COUNT\n"
                 "       net_probe keys HOST PORT CODE QUIET SECONDS PRESSES\n");
    return 2;
  }
  console::net::NetGuest guest(Seconds);
  std::string error;
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[3]));
  if (!guest.Join(argv[2], port, console::net::NormalCode(argv[4]), console::net::Role::Guest, 30, error)) {
    std::fprintf(stderr, "net_probe: %s\n", error.c_str());
    return 1;
  }
  const int status = mode == "lines" ? Lines(guest, std::atoi(argv[5]))
                                     : Keys(guest, std::atof(argv[5]), std::atof(argv[6]), std::atof(argv[7]));
  guest.Leave();
  return status;
}
