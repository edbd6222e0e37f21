// The host's side of network play on the game's thread: at every waiting point it sends
// the screen on if it changed and hands the guest's keys to player 2; it sends every tone
// with its start on the host's clock; and for a headless `serve` line it is where the
// guest's script lines come from. The guest's keys count only in play (from the game
// screen on): there both its key sets, and its pad, steer player 2.
//
// The host's player sees in its window, over the game, when the guest's connection is lost
// (its place held for it) and when nobody came back to the place, in the game's language.
//
// A host that serves (headless) keeps each guest's visit (its coming, its lines, its
// leaving) in order until a `serve` line runs it, however the network's timing fell: a
// guest that came before the serve, or came and went at once, is served the same way.
#pragma once

#include <deque>
#include <string_view>

#include "console/console_state.h"
#include "console/headless/headless_backend.h"
#include "console/net/net_host.h"

namespace console {

class HostConsole : public detail::RemoteConsole, public LineSource {
 public:
  // Installs itself as the console's remote side until it goes. `serves`: a headless host,
  // whose `serve` lines run the guests' script lines.
  HostConsole(net::NetHost& net, bool serves);
  ~HostConsole() override;
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  void AtWaitingPoint() override;
  void ToneQueued(double start, double frequency, double ticks, bool newSound) override;
  bool PlaysPlayer(int player) override { return player == GuestPlayer && guestPlays_; }

  bool AwaitSender(double seconds) override;
  std::optional<ScriptLine> NextLine() override;
  void LineDone() override;

  static constexpr int GuestPlayer = 2;
  // What the host's player is told over the game, in the game's language.
  static constexpr std::string_view GuestLostText = "Verbinding met speler 2 verbroken; zijn plaats blijft vrij";
  static constexpr std::string_view PlaceFreedText = "Speler 2 kwam niet terug; zijn plaats is weer vrij";

 private:
  void Mirror();
  // Takes what the guest sent; keys go to player 2 at once, a visit's script lines wait
  // for `serve` on a host that serves.
  void TakeGuestEvents();
  // The line over the host's picture for what the guest did (empty: none); one that tells
  // of the end of a visit goes again after `seconds`.
  void Notice(std::string_view text, double seconds = 0);
  // The guest's keys as player 2's, in play; nothing before.
  std::vector<std::string> PlayerKeys(const std::vector<std::string>& keys) const;
  ScriptLine HostLine(const net::Line& line) const;

  net::NetHost& net_;
  // The guests' visits not yet served: each an arrival, its script lines and its leaving.
  std::deque<net::GuestEvent> visits_;
  const bool serves_;
  bool guestPlays_ = false;
  bool lost_ = false;         // the guest's connection is lost, its place held
  bool noticeShown_ = false;
  double noticeUntil_ = -1;   // a line shown for a while goes then; below 0 none such
};

}  // namespace console
