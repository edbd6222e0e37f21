#include "console/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/clock_start.h"
#include "console/console.h"
#include "console/icon.h"
#include "console/notice_box.h"
#include "console/pads/pad_input.h"
#include "console/sdl/message_box.h"
#include "console/sdl/sdl_keys.h"
#include "console/sdl/sdl_pads.h"
#include "console/sdl/sdl_speaker.h"
#include "console/sdl/window_picture.h"
#include "console/sound/server_speaker.h"

namespace console {
namespace {

constexpr char WindowTitle[] = "SNORVELS 3 : The Long Chase";
// SDL counts its waits in whole milliseconds and an int of them.
constexpr double LongestTimedWait = 1e6;
// Tone waits shorter than this are slept without taking in events.
constexpr double ShortToneWait = 0.01;
// SDL cannot sleep on a pad. While one is plugged in, a wait looks at it this often; while
// none is, this often for one being plugged in (SDL notices that only when it looks).
constexpr double PadLookSeconds = 0.004;
constexpr double PlugLookSeconds = 0.25;
// How far ahead of the clock a sound's tones are queued: the program wakes about this often
// during a long sound, not at every tone.
constexpr double QueueAheadSeconds = 0.25;
// The least time from the end of one change of the window's mode to the start of the next.
constexpr double ModeChangeSpacing = 0.25;

// SDL falls back on drivers that draw nowhere when there is no display; a player would see
// nothing, so those count as no display unless asked for by name.
bool RealDisplay() {
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return (driver != "offscreen" && driver != "dummy") || (asked != nullptr && driver == asked);
}

// Without a runtime folder a Wayland display can only be named by its full path; without
// either, SDL's look for one makes the Wayland library print a line of its own before the
// program can say that there is no display. So then the drivers SDL looks at leave Wayland
// out, unless the user names the drivers.
void LeaveOutUnreachableWayland() {
  const auto given = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  const char* wayland = given("WAYLAND_DISPLAY");
  if (given("XDG_RUNTIME_DIR") != nullptr || (wayland != nullptr && wayland[0] == '/') ||
      given("SDL_VIDEODRIVER") != nullptr) {
    return;
  }
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "wayland") continue;
    drivers += (drivers.empty() ? "" : ",") + driver;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
}

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const WindowSettings& settings) : pads_(settings.firstPadPlayer) {}
  bool Open(const WindowSettings& settings);
  ~SdlBackend() override;
  void AtPoll(bool idle, double restUntil) override;
  void ShowNow() override { AtPoll(false, -NoDeadline); }
  double Now() override;
  void WaitUntil(double clock) override;
  void QueueTone(double start, double frequency, double ticks, bool newSound) override;
  double QueueAhead() const override { return QueueAheadSeconds; }
  void RumblePad(int player, double seconds) override { pads_.Rumble(player, seconds); }
  void LeaveGraphics() override { leftGraphics_ = true; }
  void Wake() override;
  void AtProgramEnd() override;
  void ShowFatalStop(std::string_view text) override;
  void ShowEndNotice(std::string_view text, bool fault) override;
  // ASCII only: SDL sets the title a window manager shows (_NET_WM_NAME) through the C
  // library's locale, which is "C" here, and a title it cannot convert there is not set.
  void ShowInTitle(const std::string& note) override {
    SDL_SetWindowTitle(window_, (std::string(WindowTitle) + " - " + note).c_str());
  }
  void ShowIcon(const Icon& icon) override;
  void ShowNotice(std::string_view text) override {
    notice_ = text;
    Present(true);
  }

 private:
  // The largest whole scale whose window fits the desktop, if the desktop's size is known.
  std::optional<int> LargestFittingScale() const;
  void PresentIfDue();
  // `whole`: the window lost what it showed, so all of it is sent again.
  void Present(bool whole = false);
  // The moment the waiting points must wake by: `until`, or earlier when a changed frame
  // is held back until a display refresh has passed since the last, or a change of mode
  // waits for its spacing.
  double WakeBy(double until) const;
  // Sleeps until an event comes or the clock reaches `until`; true with the event.
  bool WaitForEvent(SDL_Event& event, double until);
  // WaitForEvent while a pad is open: polls in short sleeps.
  bool LookForEvents(SDL_Event& event, double until);
  // Sleeps until an event comes (and handles it with those queued behind it) or the clock
  // reaches `until`.
  void RestUntil(double until);
  // Handles one event; true when it was a key press delivered to the program.
  bool Handle(const SDL_Event& event);
  void ApplyWantedMode();
  void StartSoundAndPads();
  // Chooses the speaker and says on standard error which it is.
  void OpenSpeaker();

  SDL_Window* window_ = nullptr;
  Uint32 wakeEvent_ = static_cast<Uint32>(-1);  // an event of our own that only ends a rest
  WindowPicture picture_;
  // The speaker through the desktop's sound server where one answers, else SDL's audio.
  std::unique_ptr<ServerSpeaker> serverSpeaker_;
  SdlSpeaker speaker_;
  SdlPads pads_;
  bool mute_ = false;
  bool soundAndPadsStarted_ = false;
  bool leftGraphics_ = false;
  // Alt+Enter only changes the mode wanted; ApplyWantedMode makes the change.
  bool wantFullscreen_ = false;
  bool askedFullscreen_ = false;
  double lastModeChange_ = -1;  // on Now()'s clock
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double clockAtStart_ = SecondsSinceMidnight();
  double lastPresent_ = -1;
  std::string notice_;            // over the picture, when not empty
  std::vector<std::uint8_t> noticed_;  // the framebuffer with it
  double refreshSeconds_ = 1.0 / 60;
};

std::optional<int> SdlBackend::LargestFittingScale() const {
  SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  // Room for the window's frame and title bar.
  const int scale = std::min((usable.w - 32) / ScreenWidth, (usable.h - 64) / ScreenHeight);
  return std::max(scale, 1);
}

bool SdlBackend::Open(const WindowSettings& settings) {
  // The window's surface as it is, not copied to a texture of an OpenGL renderer behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  LeaveOutUnreachableWayland();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  wakeEvent_ = SDL_RegisterEvents(1);
  if (!RealDisplay()) return false;
  const std::optional<int> fitting = LargestFittingScale();
  if (settings.scale > 0 && fitting && settings.scale > *fitting) {
    // A window larger than the desktop cannot be seen whole, and a large one costs memory
    // for nothing.
    std::cerr << "snorvels: --scale " << settings.scale << " makes a window larger than the screen; the largest "
              << "that fits is " << *fitting << "\n";
    throw ProgramEnd{2};
  }
  const int scale = settings.scale > 0 ? settings.scale : fitting.value_or(1);
  // Hidden and without its title until its picture is set up: SDL may make a window anew
  // for the way it is drawn (a renderer of OpenGL does), and a close sent to the first one
  // (shown by the desktop, found by its title) would be lost with it.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  // Full screen is asked for at the first poll, as a change of mode like any other, so that
  // its wait falls between polls, not inside the window's creation.
  wantFullscreen_ = settings.fullscreen;
  window_ = SDL_CreateWindow(nullptr, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                             ScreenHeight * scale, flags);
  if (window_ == nullptr) return false;
  // Smaller than one pixel per pixel, the picture would be cropped.
  SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);
  if (!picture_.Open(window_)) return false;
  SDL_SetWindowTitle(window_, WindowTitle);
  SDL_ShowWindow(window_);
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refreshSeconds_ = 1.0 / mode.refresh_rate;
  mute_ = settings.mute;
  return true;
}

// The sound device and the pads are not needed to show the title: they start once its first
// frame is on the screen, or at the first tone if one comes before.
void SdlBackend::StartSoundAndPads() {
  if (soundAndPadsStarted_) return;
  soundAndPadsStarted_ = true;
  if (!mute_) OpenSpeaker();
  pads_.Open();  // without a GameController layer the keyboard alone plays
}

void SdlBackend::OpenSpeaker() {
  const char* asked = std::getenv("SNORVELS_AUDIO");
  const bool sdlAsked = asked != nullptr && std::string_view(asked) == "sdl";
  if (!sdlAsked) serverSpeaker_ = OpenServerSpeaker([this] { return Now(); });
  if (serverSpeaker_) {
    std::cerr << "snorvels: sound through the sound server (" << serverSpeaker_->Name() << ")\n";
    return;
  }
  mute_ = !speaker_.Open([this] { return Now(); });
  if (mute_) {
    std::cerr << "snorvels: no sound device; the game plays silently\n";
    return;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  std::cerr << "snorvels: sound through SDL's audio (" << (driver != nullptr ? driver : "no driver")
            << (sdlAsked ? ", as SNORVELS_AUDIO asks" : "") << ")\n";
}

SdlBackend::~SdlBackend() {
  serverSpeaker_.reset();
  speaker_.Close();
  pads_.Close();
  // The window and SDL's connections to the display go with the program, which ends right
  // after this; SDL's own teardown would do harm twice over:
  // - SDL ends each of its waits for events with a message to the window over a second
  //   connection, one at every event that comes during the wait (the close among them). The
  //   display may take that message in after the window is gone, and SDL's teardown, with
  //   Xlib's own handler of errors back in place, takes the error that answers it as fatal:
  //   the program would end with status 1 and an "X Error" line.
  // - Desktop full screen changes no video mode, so there is nothing to restore; the
  //   teardown would first take the window out of full screen and, on a desktop without a
  //   window manager, wait for that in vain (half a second).
}

double SdlBackend::Now() {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  return clockAtStart_ + elapsed.count();
}

void SdlBackend::Present(bool whole) {
  if (notice_.empty()) {
    picture_.Show(Framebuffer(), whole);
  } else {
    noticed_.assign(Framebuffer(), Framebuffer() + ScreenWidth * ScreenHeight);
    DrawNoticeBox(noticed_.data(), notice_);
    picture_.Show(noticed_.data(), true);
  }
  MarkPresented();
  lastPresent_ = Now();
}

void SdlBackend::PresentIfDue() {
  if (FrameChanged() && Now() - lastPresent_ >= refreshSeconds_) Present();
}

// A change of mode can block for a while (a tenth of a second on a desktop without a window
// manager). So the presses of Alt+Enter only flip the mode wanted, and the change is made
// after a batch of events, if the mode wanted still differs from the one asked for last and
// the last change is ModeChangeSpacing behind: however the presses come, one change at most
// is in flight and the events between two changes (a close, SIGTERM) are seen. A change that
// the desktop ignores is not retried.
void SdlBackend::ApplyWantedMode() {
  if (wantFullscreen_ == askedFullscreen_ || Now() - lastModeChange_ < ModeChangeSpacing) return;
  askedFullscreen_ = wantFullscreen_;
  SDL_SetWindowFullscreen(window_, askedFullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  lastModeChange_ = Now();
}

bool SdlBackend::Handle(const SDL_Event& event) {
  if (speaker_.Handle(event)) return false;
  switch (event.type) {
    case SDL_QUIT:  // the window closed, or SIGINT / SIGTERM
      throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Present(true);
      }
      return false;
    case SDL_KEYDOWN: {
      const auto modifiers = static_cast<SDL_Keymod>(event.key.keysym.mod);
      const SDL_Scancode scancode = event.key.keysym.scancode;
      if ((modifiers & KMOD_ALT) && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
        if (!event.key.repeat) wantFullscreen_ = !wantFullscreen_;
        return false;
      }
      std::string key = KeyFromScancode(scancode, modifiers);
      // While a network guest plays a player, that player's keys here do nothing in play.
      if (key.empty() || TakenByRemote(key)) return false;
      PushKey(std::move(key));
      return true;
    }
    default:
      pads_.Handle(event);
      return false;
  }
}

double SdlBackend::WakeBy(double until) const {
  if (FrameChanged()) until = std::min(until, lastPresent_ + refreshSeconds_);
  if (wantFullscreen_ != askedFullscreen_) until = std::min(until, lastModeChange_ + ModeChangeSpacing);
  return until;
}

// Whole milliseconds are slept waiting for events; the part of a millisecond left at the end
// is slept as it is, so a short wait neither spins nor wakes late.
bool SdlBackend::WaitForEvent(SDL_Event& event, double until) {
  if (pads_.AnyOpen()) return LookForEvents(event, until);
  if (pads_.Watching()) until = std::min(until, Now() + PlugLookSeconds);
  const double left = until - Now();
  if (!(left > 0)) return false;
  if (left > LongestTimedWait) return SDL_WaitEvent(&event) != 0;
  if (left >= 0.001) return SDL_WaitEventTimeout(&event, static_cast<int>(left * 1000)) != 0;
  std::this_thread::sleep_for(std::chrono::duration<double>(left));
  return false;
}

// With a pad open, SDL's own wait for events wakes every millisecond to look at it. Short
// sleeps of our own with a look after each cost a quarter of those wake-ups and notice a
// press within PadLookSeconds.
bool SdlBackend::LookForEvents(SDL_Event& event, double until) {
  for (;;) {
    if (SDL_PollEvent(&event)) return true;
    const double left = until - Now();
    if (!(left > 0)) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, PadLookSeconds)));
  }
}

void SdlBackend::RestUntil(double until) {
  SDL_Event event;
  if (!WaitForEvent(event, until)) return;
  // The events that came with it are taken too, so a burst is handled as one.
  Handle(event);
  while (SDL_PollEvent(&event)) Handle(event);
}

void SdlBackend::Wake() {
  if (wakeEvent_ == static_cast<Uint32>(-1)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void SdlBackend::AtPoll(bool idle, double restUntil) {
  if (serverSpeaker_) serverSpeaker_->Flush();
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  ApplyWantedMode();
  PresentIfDue();
  if (!FrameChanged()) StartSoundAndPads();
  if (!idle || !KeyBufferEmpty()) return;
  RestUntil(WakeBy(restUntil));
  ApplyWantedMode();
  PresentIfDue();
}

// The short tones of a sweep are slept whole, without asking the window for events at each
// one (that costs more than the sleep); their events wait for the key poll after the sweep.
void SdlBackend::WaitUntil(double clock) {
  if (serverSpeaker_) serverSpeaker_->Flush();
  for (double now = Now(); now < clock; now = Now()) {
    PresentIfDue();
    const double until = WakeBy(clock);
    if (until - now < ShortToneWait) {
      std::this_thread::sleep_for(std::chrono::duration<double>(until - now));
    } else {
      RestUntil(until);
    }
    ApplyWantedMode();
  }
}

void SdlBackend::QueueTone(double start, double frequency, double ticks, bool newSound) {
  StartSoundAndPads();
  if (mute_) return;
  if (serverSpeaker_) {
    serverSpeaker_->Queue(start, frequency, ticks / TicksPerSecond, newSound);
  } else {
    speaker_.Queue(start, frequency, ticks / TicksPerSecond, newSound);
  }
}

void SdlBackend::AtProgramEnd() {
  if (leftGraphics_) return;
  // The last screen stays until a key or the window's close.
  Present();
  SDL_Event event;
  for (;;) {
    if (WaitForEvent(event, WakeBy(NoDeadline))) {
      if (event.type == SDL_KEYDOWN && !event.key.repeat && !(event.key.keysym.mod & KMOD_ALT)) return;
      if (pads_.IsPlayerPress(event)) return;
      Handle(event);
      if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) continue;
    }
    ApplyWantedMode();
  }
}

void SdlBackend::ShowFatalStop(std::string_view text) {
  ShowMessageBox(SDL_MESSAGEBOX_ERROR, WindowTitle, std::string(text), window_);
}

void SdlBackend::ShowEndNotice(std::string_view text, bool fault) {
  ShowMessageBox(fault ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, WindowTitle, std::string(text), window_);
}

void SdlBackend::ShowIcon(const Icon& icon) {
  constexpr int BytesPerPixel = 4;
  // RGBA bytes in memory order, whatever the machine's byte order.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.rgba.data()), icon.width, icon.height, 8 * BytesPerPixel,
      icon.width * BytesPerPixel, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<Backend> OpenSdlWindow(const WindowSettings& settings) {
  auto backend = std::make_unique<SdlBackend>(settings);
  if (!backend->Open(settings)) return nullptr;
  return backend;
}

}  // namespace console
