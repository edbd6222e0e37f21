// What the closing screen's endless sweep costs a guest's link: a host and a guest in this
// process, on loopback, through a relay of our own that counts the datagrams and their bytes
// each way. The host's game is stood in for by a thread that queues the sweep's tones as the
// console does (ten tones of 0.1 tick, 100 to 1000 Hz, back to back, each queued as the one
// before it starts to sound).
//
//   sweep_bytes SECONDS
//
// Prints bytes a second each way (UDP payload, and with the 28 bytes of IP and UDP headers)
// and how many of the tones reached the guest.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <string>
#include <thread>

#include "console/net/join_code.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"

namespace {

using namespace console::net;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int BoundSocket() {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in own{};
  own.sin_family = AF_INET;
  own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
    std::perror("sweep_bytes: socket");
    std::exit(1);
  }
  return s;
}

std::uint16_t PortOf(int s) {
  sockaddr_in own{};
  socklen_t size = sizeof own;
  getsockname(s, reinterpret_cast<sockaddr*>(&own), &size);
  return ntohs(own.sin_port);
}

// One guest address (all ours come from one socket) to one host.
struct Relay {
  int front = BoundSocket();  // where the guest sends
  int back = BoundSocket();   // toward the host
  sockaddr_in host{};
  sockaddr_in guest{};
  bool haveGuest = false;
  std::atomic<bool> stop{false};
  std::atomic<long> up{0}, upDatagrams{0}, down{0}, downDatagrams{0};
  std::atomic<bool> counting{false};

  void Run() {
    pollfd waits[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
    unsigned char buffer[65536];
    while (!stop) {
      if (poll(waits, 2, 50) <= 0) continue;
      if (waits[0].revents & POLLIN) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = recvfrom(front, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n > 0) {
          guest = from;
          haveGuest = true;
          sendto(back, buffer, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&host), sizeof host);
          if (counting) {
            up += n;
            ++upDatagrams;
          }
        }
      }
      if (waits[1].revents & POLLIN) {
        const ssize_t n = recv(back, buffer, sizeof buffer, 0);
        if (n > 0 && haveGuest) {
          sendto(front, buffer, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&guest), sizeof guest);
          if (counting) {
            down += n;
            ++downDatagrams;
          }
        }
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc == 2 ? std::atof(argv[1]) : 0;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: sweep_bytes SECONDS\n");
    return 2;
  }
  const std::string code = "K7MQ2X9RTB4W";
  NetHost host;
  std::string error;
  if (!host.Listen(0, code, error)) {
    std::fprintf(stderr, "sweep_bytes: %s\n", error.c_str());
    return 1;
  }
  Relay relay;
  relay.host.sin_family = AF_INET;
  relay.host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  relay.host.sin_port = htons(host.Port());
  std::thread relaying([&] { relay.Run(); });
  NetGuest guest(Seconds);
  if (!guest.Join("127.0.0.1", PortOf(relay.front), code, Role::Guest, 10, error)) {
    std::fprintf(stderr, "sweep_bytes: the guest did not get in: %s\n", error.c_str());
    relay.stop = true;
    relaying.join();
    return 1;
  }
  long sent = 0, heard = 0;
  std::atomic<bool> done{false};
  std::thread listening([&] {
    console::net::Screen screen(MirrorWidth * MirrorHeight);
    while (!done) {
      guest.AwaitNews(0.05);
      heard += static_cast<long>(guest.Take(screen).tones.size());
    }
  });
  const double tickSeconds = 1 / 18.2;
  relay.counting = true;
  const double begin = Seconds();
  double start = begin;
  for (bool first = true; start < begin + seconds; first = false) {
    for (int frequency = 100; frequency <= 1000; frequency += 100) {
      // Queued as the one before starts to sound, as the console's queue lets a program.
      const double queued = start;
      while (Seconds() < queued) std::this_thread::sleep_for(std::chrono::microseconds(200));
      host.OfferTone(Seconds(), start, frequency, 0.1, first && frequency == 100);
      ++sent;
      start += 0.1 * tickSeconds;
    }
  }
  const double end = Seconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  relay.counting = false;
  done = true;
  listening.join();
  guest.Leave();
  relay.stop = true;
  relaying.join();
  const double span = end - begin;
  const auto rate = [span](long bytes, long datagrams) {
    return std::pair{static_cast<double>(bytes) / span, (static_cast<double>(bytes) + 28.0 * static_cast<double>(datagrams)) / span};
  };
  const auto [down, downWithHeaders] = rate(relay.down, relay.downDatagrams);
  const auto [up, upWithHeaders] = rate(relay.up, relay.upDatagrams);
  std::printf("sweep of %.1f s, %ld tones sent, %ld heard by the guest\n", span, sent, heard);
  std::printf("to the guest: %.0f B/s (%.0f B/s with IP and UDP headers), %.1f datagrams/s\n", down, downWithHeaders,
              static_cast<double>(relay.downDatagrams) / span);
  std::printf("to the host: %.0f B/s (%.0f B/s with IP and UDP headers), %.1f datagrams/s\n", up, upWithHeaders,
              static_cast<double>(relay.upDatagrams) / span);
  return heard == sent ? 0 : 1;
}
