// The host's side of network play: it listens for peers, lets in those that prove they know
// the join code (one guest who plays player 2, up to eight watchers), sends them the screen
// and the tones, and hands the guest's keys and script lines to the game thread.
//
// The network runs on a thread of its own that sleeps on its socket until a datagram
// comes, the game offers something or ENet's own timers are due. The game thread only
// offers screens and tones and takes the guest's input, through queues; a peer that sends
// anything wrong is dropped there and never reaches the game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/net/net_message.h"

namespace console::net {

constexpr std::uint16_t DefaultPort = 7654;
constexpr int MaxWatchers = 8;
// The host answers only peers whose connect request has the code's tag (KnockCheck); the
// limits below meter those alone. An address may give this many wrong codes in any minute;
// the next are dropped without an answer, while a right one is still let in.
constexpr int TriesBeforeBar = 5;
constexpr double BarSeconds = 60;
// A connection that has not proved the code this long after its connect request came is
// dropped, and so is a connect request that was never carried through.
constexpr double ProofSeconds = 3;
// Connections still proving the code have places of their own, apart from the guest's and
// the watchers': a few for each address and a few in all. When all are taken the newest
// comer takes the place of the oldest from the address that holds the most, so strangers
// who keep coming cannot keep out one who knows the code and answers at once.
constexpr int UnprovedPerAddress = 4;
constexpr int UnprovedInAll = 64;
// How many connections one address may open and let go without proving the code (tries) in
// any stretch of TrySeconds; then it is refused until the oldest of them is that old.
constexpr int TriesPerAddress = 12;
constexpr double TrySeconds = 10;

// Lost: the guest's connection went without a goodbye and its place is held; Back: it came
// back to it. A held place that nobody came back to ends with Left.
struct GuestEvent {
  enum class Kind { Arrived, Left, Keys, Line, Lost, Back };
  Kind kind = Kind::Keys;
  std::vector<std::string> keys;  // Keys
  Line line;                      // Line
};

class NetHost {
 public:
  // `wake` is called on the network thread whenever the guest sent something, to end a
  // rest of the game thread. A peer's session ends, with a goodbye, at its message number
  // `lastSequence` (a test's smaller one shows what happens at the last).
  explicit NetHost(std::function<void()> wake = {}, std::uint32_t lastSequence = LastSequence);
  ~NetHost();  // says goodbye to every peer
  NetHost(const NetHost&) = delete;
  NetHost& operator=(const NetHost&) = delete;

  // Listens on the port (0: a free one the system picks) for peers that know the code
  // (a normal code: see NormalCode). False with the reason when it cannot.
  bool Listen(std::uint16_t port, const std::string& normalCode, std::string& error);
  std::uint16_t Port() const;

  // The screen as the game drew it (640 x 480 colour numbers), at `hostClock`.
  void OfferScreen(const std::uint8_t* pixels, double hostClock);
  void OfferTone(double hostClock, double start, double frequency, double ticks, bool newSound);
  // The guest's script line has run; it learns so after the screen offered before this.
  void ReportLineDone();
  // What the guest did since the last call, in order.
  std::vector<GuestEvent> TakeGuestEvents();
  // Waits in real time up to `seconds` for a guest event; true when one is waiting.
  bool AwaitGuestEvent(double seconds);
  bool GuestPresent() const;

 private:
  struct Inside;
  std::unique_ptr<Inside> inside_;
};

}  // namespace console::net
