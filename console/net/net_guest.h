// The side of a guest or watcher: it connects to a host, proves it knows the join code and
// checks that the host knows it too, then keeps a copy of the host's screen, collects the
// host's tones and sends keys or script lines. The network runs on a thread of its own
// that sleeps on its socket; the program takes what came through a queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/net/frame_mirror.h"
#include "console/net/net_message.h"

namespace console::net {

// A tone as it came: its place on the host's clock and when it arrived on ours.
struct ArrivedTone {
  ToneMessage tone;
  double arrived = 0;
};

struct GuestNews {
  bool screenChanged = false;
  std::vector<ArrivedTone> tones;
  int linesDone = 0;
  // The host has been silent for a while or the connection is lost and we are joining
  // again: the screen stands still until it is over.
  bool waiting = false;
  std::vector<std::string> notices;  // what to tell the player meanwhile, in order
  bool ended = false;       // the host ended the game, refused or dropped us, or did not come back
  bool endedInFault = false;  // ... for anything but the host ending its game
  std::string why;          // what to tell the player when ended
};

// How long a guest whose connection was lost goes on joining again; the host keeps its
// place somewhat longer.
constexpr double RejoinSeconds = 90;

class NetGuest {
 public:
  // `clock` stamps the arrival of tones; it is read on the network thread, which also calls
  // `wake` whenever news came, to end a rest of the program's thread.
  // The session ends, with a goodbye, at message number `lastSequence` either way (a
  // test's smaller one shows what happens at the last).
  explicit NetGuest(std::function<double()> clock, std::function<void()> wake = {},
                    std::uint32_t lastSequence = LastSequence);
  ~NetGuest();  // leaves, if still connected
  NetGuest(const NetGuest&) = delete;
  NetGuest& operator=(const NetGuest&) = delete;

  // Connects to host:port as a guest or watcher and proves the code (normal form), waiting
  // in real time up to `seconds`. False with the reason when it could not get in.
  bool Join(const std::string& host, std::uint16_t port, const std::string& normalCode, Role role,
            double seconds, std::string& error);
  void SendKeys(std::vector<std::string> keys);
  void SendLine(Line line);
  // Copies the host's screen into `screen` when it changed, and takes everything else.
  GuestNews Take(Screen& screen);
  // Waits in real time up to `seconds` for news; true when there is some.
  bool AwaitNews(double seconds);
  // Says goodbye and waits a moment for it to go out.
  void Leave();

 private:
  struct Inside;
  std::unique_ptr<Inside> inside_;
};

}  // namespace console::net
