/*
 * Runs the joining side of network play, as a guest or a watcher, either from a script without a
 * window or live in the window. Both runs join through a NetGuest and then keep calling Take,
 * which updates their copy of the host's screen and hands over tones, notices and the end of the
 * game. The headless run sends one script line at a time and waits for the host to report it done,
 * while the window run sends keys as they come and plays tones when due. Each returns the
 * program's exit status.
 */
#include "console/net/guest_console.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <limits>

#include "console/console.h"
#include "console/files/file_access.h"
#include "console/files/png_file.h"
#include "console/files/printable.h"
#include "console/notice_box.h"
#include "console/headless/stop_signals.h"
#include "console/net/code_prompt.h"
#include "console/net/guest_tones.h"
#include "console/net/net_guest.h"

namespace console {
namespace {

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// A steady clock with an arbitrary zero: only differences between two readings mean anything, and
// setting the computer's time does not disturb a wait.
double RealSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Tell(const net::GuestNews& news) {
  for (const std::string& notice : news.notices) std::cerr << "snorvels: " << notice << std::endl;
}

// The host's last picture with a box over its middle saying that we wait for the host, so a
// still screen is not taken for a game that hangs.
net::Screen WithWaitingBox(const net::Screen& screen) {
  // The box goes on a copy, because the caller hands its own screen to the next Take and shows it
  // without the box once the wait is over.
  net::Screen shown = screen;
  // In the game's own language, as every text of its screens.
  DrawNoticeBox(shown.data(), "Wachten op de host ...");
  return shown;
}

int Ended(const net::GuestNews& news) {
  std::cerr << "snorvels: " << news.why << std::endl;
  return news.endedInFault ? 1 : 0;
}

// A window's player may have no terminal (started from a launcher): the window says why
// the game ended before it closes.
int EndedInWindow(Backend& window, const net::GuestNews& news) {
  const int status = Ended(news);
  window.ShowEndNotice(Capitalised(news.why) + ".", news.endedInFault);
  return status;
}

// Only a wait carries seconds, so it returns early; any other line goes out as its keys and pad
// presses, with the button narrowed to 8 bits and the key position to 16.
net::Line LineToSend(const ScriptLine& line) {
  net::Line sent;
  if (line.kind == ScriptLine::Kind::Wait) {
    sent.kind = net::Line::Kind::Wait;
    sent.seconds = line.seconds;
    return sent;
  }
  sent.keys = line.keys;
  for (const PadPress& press : line.pads) {
    sent.pads.push_back({static_cast<std::uint8_t>(press.button), press.holdSeconds,
                         static_cast<std::uint16_t>(press.beforeKey)});
  }
  return sent;
}

// A headless guest's run: the host's screen as it arrives, its tones into the log.
class HeadlessGuest {
 public:
  explicit HeadlessGuest(const GuestSettings& settings) : settings_(settings), net_(RealSeconds) {}
  int Run();

 private:
  // Takes what came; false once the host has ended us.
  bool Absorb();
  bool WaitRealSeconds(double seconds);
  bool SendAndAwait(const ScriptLine& line);
  bool Shoot(const ScriptLine& line);

  // Held by reference, so the settings must outlive the run.
  const GuestSettings& settings_;
  net::NetGuest net_;
  // Full size from the start and all colour 0 until the host's picture is drawn into it.
  net::Screen screen_ = net::Screen(net::MirrorWidth * net::MirrorHeight, 0);
  OutputFile toneLog_;
  int linesDone_ = 0;
  net::GuestNews end_;
};

bool HeadlessGuest::Absorb() {
  net::GuestNews news = net_.Take(screen_);
  Tell(news);
  // A running total, which SendAndAwait compares with its value from before the send.
  linesDone_ += news.linesDone;
  for (const net::ArrivedTone& arrived : news.tones) {
    if (!toneLog_.IsOpen()) continue;
    char entry[96];
    // A tone starting at 1.5 with frequency 440 and 2 ticks is logged as "1.500000 440 2".
    const int length = std::snprintf(entry, sizeof entry, "%.6f %g %g\n", arrived.tone.start, arrived.tone.frequency,
                                     arrived.tone.ticks);
    toneLog_.Write(std::string_view(entry, static_cast<std::size_t>(length)));
  }
  // Kept for Run, which reports the reason and takes the exit status from it; the tones and
  // finished lines that came with the end are already taken in above.
  if (news.ended) end_ = news;
  return !news.ended;
}

// Waits on this computer's clock while still taking in news. The rest is cut into slices of at
// most 0.25 seconds so that a stop signal is noticed soon: 0.6 seconds with no news is asked for
// as 0.25, 0.25 and about 0.1. The last Absorb makes even a wait of 0 seconds take what has
// arrived.
bool HeadlessGuest::WaitRealSeconds(double seconds) {
  const double end = RealSeconds() + seconds;
  for (double now = RealSeconds(); now < end; now = RealSeconds()) {
    EndIfStopSignalled();
    net_.AwaitNews(std::min(end - now, 0.25));
    if (!Absorb()) return false;
  }
  return Absorb();
}

// Returns true once the host has reported another line done, so no second line is sent before the
// first is finished. There is no time limit: only that report, the end of the game or a stop
// signal, which leaves by throwing ProgramEnd, gets out of the loop.
bool HeadlessGuest::SendAndAwait(const ScriptLine& line) {
  const int before = linesDone_;
  net_.SendLine(LineToSend(line));
  while (linesDone_ == before) {
    EndIfStopSignalled();
    net_.AwaitNews(0.25);
    if (!Absorb()) return false;
  }
  return true;
}

bool HeadlessGuest::Shoot(const ScriptLine& line) {
  FileFault fault;
  if (WriteWholeFile(line.file, ScreenPng(screen_.data()), fault)) return true;
  std::cerr << "snorvels: script line " << line.lineNumber << ": the shot " << QuotedPath(line.file) << " "
            << fault.reason << std::endl;
  return false;
}

int HeadlessGuest::Run() {
  FileFault fault;
  // Opened before joining, so a path that cannot be written ends the run with status 2 without
  // troubling the host.
  if (!settings_.toneLogPath.empty() && !toneLog_.Open(settings_.toneLogPath, fault)) {
    std::cerr << "snorvels: the tone log " << QuotedPath(settings_.toneLogPath) << " " << fault.reason << std::endl;
    return 2;
  }
  std::string error;
  if (!net_.Join(settings_.host, settings_.port, settings_.code, settings_.role, JoinSeconds, error)) {
    std::cerr << "snorvels: " << error << std::endl;
    return 1;
  }
  Absorb();
  std::size_t next = 0;
  for (std::optional<ScriptLine> read = NextScriptLine(settings_.stream, settings_.script, next); read;
       read = NextScriptLine(settings_.stream, settings_.script, next)) {
    const ScriptLine& line = *read;
    bool goOn = true;
    switch (line.kind) {
      case ScriptLine::Kind::Keys:
        goOn = SendAndAwait(line);
        break;
      case ScriptLine::Kind::Wait:
        // A guest's wait is sent to the host like its keys and ends when the host reports it done;
        // a watcher sends no lines and times the wait here.
        goOn = settings_.role == net::Role::Watcher ? WaitRealSeconds(line.seconds) : SendAndAwait(line);
        break;
      case ScriptLine::Kind::Shot:
        // Takes in what has arrived first, so the shot shows the newest picture received.
        Absorb();
        if (!Shoot(line)) return 2;
        break;
      case ScriptLine::Kind::Quit:
      case ScriptLine::Kind::Dump:
      case ScriptLine::Kind::Serve:
        net_.Leave();
        return 0;
    }
    if (!goOn) return Ended(end_);
  }
  net_.Leave();
  // Absorb does not look at the result of its writes, so a fault of the log is reported here and
  // turns the status into 2.
  if (toneLog_.IsOpen() && !toneLog_.Close()) {
    std::cerr << "snorvels: the tone log " << QuotedPath(settings_.toneLogPath) << " " << toneLog_.fault().reason
              << std::endl;
    return 2;
  }
  return 0;
}

}  // namespace

// Sets `error` only when it refuses the line. A watcher may not even use quit; its script simply
// ends.
bool CheckGuestLine(const ScriptLine& line, net::Role role, std::string& error) {
  using Kind = ScriptLine::Kind;
  const bool allowed = role == net::Role::Guest
                           ? line.kind == Kind::Keys || line.kind == Kind::Wait || line.kind == Kind::Shot ||
                                 line.kind == Kind::Quit
                           : line.kind == Kind::Wait || line.kind == Kind::Shot;
  if (!allowed) {
    error = "script line " + std::to_string(line.lineNumber) +
            (role == net::Role::Guest ? ": a guest's script holds only keys, wait, shot and quit"
                                      : ": a watcher's script holds only wait and shot");
  }
  return allowed;
}

int RunHeadlessGuest(const GuestSettings& settings) { return HeadlessGuest(settings).Run(); }

int RunWindowGuest(const GuestSettings& settings, const GameKeys& keys) {
  Backend& window = CurrentBackend();
  // Sharing the window's clock lets the tones' due times be compared with window.Now(); Wake lets
  // news from the host end the rest in WaitForKeyOr.
  net::NetGuest net([&window] { return window.Now(); }, [&window] { window.Wake(); });
  std::string error;
  const std::string code = settings.code.empty() ? AskCodeOnScreen(settings.host) : settings.code;
  if (code.empty()) return 0;  // the player left rather than give one
  if (!net.Join(settings.host, settings.port, code, settings.role, JoinSeconds, error)) {
    // A failed join brings no news of its own, so one is made up to end through the same notice
    // and status 1 as a fault during play.
    net::GuestNews refused;
    refused.ended = refused.endedInFault = true;
    refused.why = error;
    return EndedInWindow(window, refused);
  }
  // Also leaves the text mode that asking for the code may have set.
  SetGraphicsMode();
  // The guest's pad types keys through the game's own table, as in play; the host makes
  // them player 2's.
  SetGameKeys(keys);
  SetPadMode(settings.role == net::Role::Guest ? PadMode::Play : PadMode::Off);
  window.ShowInTitle(settings.role == net::Role::Guest ? "playing player 2 at " + settings.host
                                                      : "watching " + settings.host);

  net::Screen screen(net::MirrorWidth * net::MirrorHeight, 0);
  GuestTones tones;
  bool toldOfDropped = false;
  bool waiting = false;
  for (;;) {
    net::GuestNews news = net.Take(screen);
    Tell(news);
    // A change of `waiting` redraws even when the picture is the same, so the box appears and goes
    // away again on a still screen.
    if (news.screenChanged || news.waiting != waiting) {
      waiting = news.waiting;
      // The boxed copy lives only until the end of this statement, so its pointer must not be
      // kept.
      ShowRemoteScreen(waiting ? WithWaitingBox(screen).data() : screen.data());
    }
    for (const net::ArrivedTone& arrived : news.tones) {
      if (!tones.Take(arrived, window.Now()) && !toldOfDropped) {
        std::cerr << "snorvels: the host sends tones far ahead of its clock; they are not played" << std::endl;
        toldOfDropped = true;
      }
    }
    net::ToneMessage tone;
    double start = 0;
    // Queued when it is due, as the host's own program queued it, in the host's sounds.
    while (tones.TakeDue(window.Now(), tone, start)) window.QueueTone(start, tone.frequency, tone.ticks, tone.newSound);
    // Checked after drawing and queueing, so the last picture and the tones already due still go
    // out before the end notice.
    if (news.ended) return EndedInWindow(window, news);
    // Rests until a key, news from the host, or the moment the next tone is due.
    std::string key = WaitForKeyOr(tones.Waiting() ? tones.NextDue() : NoDeadline);
    // An empty key means the rest ended for another reason; a watcher's keys are dropped here.
    if (!key.empty() && settings.role == net::Role::Guest) net.SendKeys({std::move(key)});
  }
}

}  // namespace console
