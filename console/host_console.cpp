/*
 * Lets a guest over the network play player 2 and see the host's screen. At each waiting point of
 * the game a changed screen is offered to the network, then the guest's events are taken and
 * turned into key presses or queued script lines. For a served script the order is AwaitSender,
 * then NextLine and LineDone in turn until NextLine returns nothing because the guest left.
 * Whether the host is serving decides if a guest's line is queued or used up at once.
 */
#include "console/host_console.h"

#include <algorithm>
#include <chrono>

#include "console/gamepad.h"
#include "console/pad_input.h"
#include "console/stop_signals.h"

namespace console {

// A waiting host looks this often whether it has been asked to stop; a guest that vanished
// is reported by the network within seconds.
constexpr double ServedLineWaitSeconds = 1;

HostConsole::HostConsole(net::NetHost& net) : net_(net) { detail::remote = this; }

HostConsole::~HostConsole() { detail::remote = nullptr; }

void HostConsole::Mirror() {
  if (!FrameUnmirrored()) return;
  net_.OfferScreen(Framebuffer(), CurrentBackend().Now());
  MarkMirrored();
}

void HostConsole::AtWaitingPoint() {
  Mirror();
  TakeGuestEvents();
}

void HostConsole::ToneQueued(double start, double frequency, double ticks, bool newSound) {
  net_.OfferTone(CurrentBackend().Now(), start, frequency, ticks, newSound);
}

std::vector<std::string> HostConsole::PlayerKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> own;
  if (CurrentPadMode() != PadMode::Play) return own;
  for (const std::string& key : keys) own.push_back(KeyOfPlayer(key, GuestPlayer));
  return own;
}

ScriptLine HostConsole::HostLine(const net::Line& line) const {
  ScriptLine own;
  if (line.kind == net::Line::Kind::Wait) {
    own.kind = ScriptLine::Kind::Wait;
    own.seconds = line.seconds;
    return own;
  }
  // Outside play this becomes a line without keys, which is still returned so that it can be
  // reported done.
  own.kind = ScriptLine::Kind::Keys;
  own.keys = PlayerKeys(line.keys);
  // Pad presses count in play only, like keys, and always on player 2's pad.
  if (CurrentPadMode() == PadMode::Play) {
    for (const net::PadStep& step : line.pads) {
      own.pads.push_back({GuestPlayer, static_cast<PadButton>(step.button), step.holdSeconds, step.beforeKey});
    }
  }
  return own;
}

void HostConsole::TakeGuestEvents() {
  for (net::GuestEvent& event : net_.TakeGuestEvents()) {
    switch (event.kind) {
      case net::GuestEvent::Kind::Arrived:
        guestPlays_ = true;
        // Whatever the host's own pad of player 2 held is let go.
        PadGone(GuestPlayer);
        break;
      case net::GuestEvent::Kind::Left:
        guestPlays_ = false;
        PadGone(GuestPlayer);
        // Queued behind the lines sent before it, so NextLine hands those out before it ends the
        // service.
        if (serving_) lines_.push_back(std::move(event));
        break;
      case net::GuestEvent::Kind::Keys:
        for (std::string& key : PlayerKeys(event.keys)) PushKey(std::move(key));
        break;
      case net::GuestEvent::Kind::Line:
        if (serving_) {
          lines_.push_back(std::move(event));
        } else {
          // Nobody serves: the line's keys count as keys, and it is done at once.
          for (std::string& key : PlayerKeys(event.line.keys)) PushKey(std::move(key));
          net_.ReportLineDone();
        }
        break;
    }
  }
}

bool HostConsole::AwaitSender(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Events are taken once before the time is checked, so a guest already here is found even when
  // `seconds` is 0.
  for (TakeGuestEvents(); !guestPlays_ && std::chrono::steady_clock::now() < end; TakeGuestEvents()) {
    EndIfStopSignalled();
    // Waits in slices of at most a second so a stop signal is noticed; a total of 0.2 asks for
    // only 0.2.
    net_.AwaitGuestEvent(std::min(ServedLineWaitSeconds, seconds));
  }
  serving_ = guestPlays_;
  // Lines left from an earlier service must not run in this one.
  lines_.clear();
  return serving_;
}

std::optional<ScriptLine> HostConsole::NextLine() {
  for (;;) {
    if (!lines_.empty()) {
      const net::GuestEvent event = std::move(lines_.front());
      lines_.pop_front();
      if (event.kind == net::GuestEvent::Kind::Left) {
        serving_ = false;
        return std::nullopt;
      }
      return HostLine(event.line);
    }
    EndIfStopSignalled();
    net_.AwaitGuestEvent(ServedLineWaitSeconds);
    TakeGuestEvents();
  }
}

void HostConsole::LineDone() {
  // The screen goes first, so what the line changed is offered before the guest hears that it is
  // done.
  Mirror();
  net_.ReportLineDone();
}

}  // namespace console
