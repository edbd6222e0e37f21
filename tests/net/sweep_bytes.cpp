// What the closing screen's endless sweep costs a guest's link: a host and a guest in this
// process, on loopback, through a line of our own (tests/net/rate_link.h) that counts the
// datagrams and their bytes each way; the host's game is stood in for by closing_sweep.
//
//   sweep_bytes SECONDS [BYTES_PER_SECOND]
//
// BYTES_PER_SECOND makes the line that thin each way (0, the default: as fast as loopback).
// Prints bytes a second each way (UDP payload, and with the 28 bytes of IP and UDP headers)
// and how many of the tones reached the guest.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "net/closing_sweep.h"
#include "net/rate_link.h"

using namespace console::net;
using closing_sweep::Seconds;

int main(int argc, char** argv) {
  const double seconds = argc >= 2 ? std::atof(argv[1]) : 0;
  const double rate = argc >= 3 ? std::atof(argv[2]) : 0;
  if (!(seconds > 0) || argc > 3) {
    std::fprintf(stderr, "usage: sweep_bytes SECONDS [BYTES_PER_SECOND]\n");
    return 2;
  }
  const std::string code = "K7MQ2X9RTB4W";
  NetHost host;
  std::string error;
  if (!host.Listen(0, code, error)) {
    std::fprintf(stderr, "sweep_bytes: %s\n", error.c_str());
    return 1;
  }
  rate_link::RateLink line(host.Port(), rate, 0.02);
  NetGuest guest(Seconds);
  if (!guest.Join("127.0.0.1", line.Port(), code, Role::Guest, 30, error)) {
    std::fprintf(stderr, "sweep_bytes: the guest did not get in: %s\n", error.c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the whole screen of the join goes by
  long heard = 0;
  std::atomic<bool> done{false};
  std::thread listening([&] {
    Screen screen(MirrorWidth * MirrorHeight);
    while (!done) {
      guest.AwaitNews(0.05);
      heard += static_cast<long>(guest.Take(screen).tones.size());
    }
  });
  line.Count();
  const double begin = Seconds();
  const long sent = closing_sweep::Offer(host, seconds);
  const double span = Seconds() - begin;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  done = true;
  listening.join();
  const auto rates = [span](long bytes, long datagrams) {
    return std::pair{static_cast<double>(bytes) / span,
                     (static_cast<double>(bytes) + 28.0 * static_cast<double>(datagrams)) / span};
  };
  const auto [down, downWithHeaders] = rates(line.BytesToGuest(), line.DatagramsToGuest());
  const auto [up, upWithHeaders] = rates(line.BytesToHost(), line.DatagramsToHost());
  std::printf("sweep of %.1f s, %ld tones sent, %ld heard by the guest, %ld datagrams dropped by the line\n", span, sent,
              heard, line.Dropped());
  std::printf("to the guest: %.0f B/s (%.0f B/s with IP and UDP headers), %.1f datagrams/s\n", down, downWithHeaders,
              static_cast<double>(line.DatagramsToGuest()) / span);
  std::printf("to the host: %.0f B/s (%.0f B/s with IP and UDP headers), %.1f datagrams/s\n", up, upWithHeaders,
              static_cast<double>(line.DatagramsToHost()) / span);
  return heard == sent ? 0 : 1;
}
