#include "console/net/host_console.h"

#include <algorithm>
#include <chrono>

#include "console/gamepad.h"
#include "console/pads/pad_input.h"
#include "console/headless/stop_signals.h"

namespace console {

// A waiting host looks this often whether it has been asked to stop; a guest that vanished
// is reported by the network within seconds.
constexpr double ServedLineWaitSeconds = 1;
// How long the host's player is told that a place nobody came back to is free again.
constexpr double PlaceFreedSeconds = 10;

HostConsole::HostConsole(net::NetHost& net, bool serves) : net_(net), serves_(serves) { detail::remote = this; }

HostConsole::~HostConsole() { detail::remote = nullptr; }

void HostConsole::Mirror() {
  if (!FrameUnmirrored()) return;
  net_.OfferScreen(Framebuffer(), CurrentBackend().Now());
  MarkMirrored();
}

void HostConsole::AtWaitingPoint() {
  Mirror();
  TakeGuestEvents();
  if (noticeUntil_ >= 0 && CurrentBackend().Now() >= noticeUntil_) Notice("");
}

void HostConsole::Notice(std::string_view text, double seconds) {
  if (text.empty() && !noticeShown_) return;
  noticeUntil_ = seconds > 0 ? CurrentBackend().Now() + seconds : -1;
  noticeShown_ = !text.empty();
  CurrentBackend().ShowNotice(text);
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
      case net::GuestEvent::Kind::Lost:
        lost_ = true;
        Notice(GuestLostText);
        break;
      case net::GuestEvent::Kind::Back:
        lost_ = false;
        Notice("");
        break;
      case net::GuestEvent::Kind::Arrived:
      case net::GuestEvent::Kind::Left:
        if (lost_ && event.kind == net::GuestEvent::Kind::Left) Notice(PlaceFreedText, PlaceFreedSeconds);
        if (event.kind == net::GuestEvent::Kind::Arrived) Notice("");
        lost_ = false;
        guestPlays_ = event.kind == net::GuestEvent::Kind::Arrived;
        // Whatever player 2's pad held (the host's own, or the guest's) is let go.
        PadGone(GuestPlayer);
        if (serves_) visits_.push_back(std::move(event));
        break;
      case net::GuestEvent::Kind::Keys:
        for (std::string& key : PlayerKeys(event.keys)) PushKey(std::move(key));
        break;
      case net::GuestEvent::Kind::Line:
        if (serves_) {
          visits_.push_back(std::move(event));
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
  for (TakeGuestEvents(); visits_.empty() && std::chrono::steady_clock::now() < end; TakeGuestEvents()) {
    EndIfStopSignalled();
    net_.AwaitGuestEvent(std::min(ServedLineWaitSeconds, seconds));
  }
  // A visit begins with the guest's arrival; the serve runs what follows it.
  if (visits_.empty()) return false;
  visits_.pop_front();
  return true;
}

std::optional<ScriptLine> HostConsole::NextLine() {
  for (;;) {
    if (!visits_.empty()) {
      const net::GuestEvent event = std::move(visits_.front());
      visits_.pop_front();
      if (event.kind == net::GuestEvent::Kind::Left) return std::nullopt;
      if (event.kind == net::GuestEvent::Kind::Line) return HostLine(event.line);
      continue;
    }
    EndIfStopSignalled();
    net_.AwaitGuestEvent(ServedLineWaitSeconds);
    TakeGuestEvents();
  }
}

void HostConsole::LineDone() {
  Mirror();
  net_.ReportLineDone();
}

}  // namespace console
