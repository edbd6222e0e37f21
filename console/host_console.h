// The host's side of network play on the game's thread: at every waiting point it sends
// the screen on if it changed and hands the guest's keys to player 2; it sends every tone
// with its start on the host's clock; and for a headless `serve` line it is where the
// guest's script lines come from. The guest's keys count only in play (from the game
// screen on): there both its key sets, and its pad, steer player 2.
#pragma once

#include <deque>

#include "console/console_state.h"
#include "console/headless_backend.h"
#include "console/net_host.h"

namespace console {

class HostConsole : public detail::RemoteConsole, public LineSource {
 public:
  // Installs itself as the console's remote side until it goes.
  explicit HostConsole(net::NetHost& net);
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

 private:
  void Mirror();
  // Takes what the guest sent; keys go to player 2 at once, script lines wait for `serve`
  // unless nobody is serving.
  void TakeGuestEvents();
  // The guest's keys as player 2's, in play; nothing before.
  std::vector<std::string> PlayerKeys(const std::vector<std::string>& keys) const;
  ScriptLine HostLine(const net::Line& line) const;

  net::NetHost& net_;
  std::deque<net::GuestEvent> lines_;  // script lines, and the leaving that ends them
  bool guestPlays_ = false;
  bool serving_ = false;
};

}  // namespace console
