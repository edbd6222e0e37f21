#include "console/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "console/changed_rects.h"
#include "console/clock_start.h"
#include "console/console.h"
#include "console/colours.h"
#include "console/gamepad.h"
#include "console/key_places.h"
#include "console/web/key_names.h"
#include "console/web/web_pads.h"

namespace console {
namespace {

// The page's side of the calls (page.js, as Module.page).

// Resolves once the page has an event for the program or `milliseconds` have passed
// (infinity: only an event). `forKey`: the program waits at a key poll, not for a tone.
EM_ASYNC_JS(void, PageRest, (double milliseconds, int forKey), { await Module.page.rest(milliseconds, forKey != 0); });

// Takes the page's oldest event: its kind (0 when there is none), four numbers and, for a
// key, its KeyboardEvent.code.
EM_JS(int, PageTakeEvent, (double* numbers, char* code, int codeSize), {
  const event = Module.page.takeEvent();
  if (!event) return 0;
  for (let i = 0; i < 4; ++i) HEAPF64[(numbers >> 3) + i] = Number(event.numbers[i]);
  stringToUTF8(event.code || "", code, codeSize);
  return event.kind;
});

// Shows the rectangle (x, y, width, height) of the frame; `rgba` holds the whole frame's rows
// from row y on, the rectangle's up to date.
EM_JS(void, PagePresent, (const std::uint8_t* rgba, int x, int y, int width, int height), {
  Module.page.present(HEAPU8.subarray(rgba + y * 2560, rgba + (y + height) * 2560), x, y, width, height);
});

// The console's clock reads `clockAtZero` plus performance.now() in seconds.
EM_JS(void, PageSetClock, (double clockAtZero), { Module.page.setClock(clockAtZero); });

EM_JS(void, PageQueueTone, (double start, double frequency, double seconds, int newSound), {
  Module.page.queueTone(start, frequency, seconds, newSound != 0);
});

// What the screen shown takes from a pad (PadMode's number): the touch controls follow it.
EM_JS(void, PageSetPadMode, (int mode), { Module.page.setPadMode(mode); });

EM_JS(void, PageRumble, (int pad, double seconds), { Module.page.rumble(pad, seconds); });

EM_JS(void, PageShowFatalStop, (const char* text), { Module.page.showFatalStop(UTF8ToString(text)); });

EM_JS(void, PageShowNotice, (const char* text, int fault), { Module.page.showNotice(UTF8ToString(text), fault != 0); });

// The kinds of the page's events, as page.js numbers them.
// How far ahead of the clock a sound's tones are queued, as in the window: the program wakes
// about this often during a long sound, not at every tone.
constexpr double QueueAheadSeconds = 0.25;

enum EventKind {
  NoEvent = 0,
  KeyPress = 1,
  PadCame = 2,
  PadWent = 3,
  PadButtonMoved = 4,
  PadStickMoved = 5,
  TouchButtonMoved = 6,
};
constexpr int LongestCode = 32;

class WebBackend : public Backend {
 public:
  explicit WebBackend(const WindowSettings& settings) : pads_(settings.firstPadPlayer), mute_(settings.mute) {
    PageSetClock(clockAtStart_ - start_ / 1000);
  }
  void AtPoll(bool idle, double restUntil) override;
  // emscripten_get_now() is the page's performance.now(), in milliseconds.
  double Now() override { return clockAtStart_ + (emscripten_get_now() - start_) / 1000; }
  void WaitUntil(double clock) override;
  void QueueTone(double start, double frequency, double ticks, bool newSound) override;
  double QueueAhead() const override { return QueueAheadSeconds; }
  void RumblePad(int player, double seconds) override;
  void AtProgramEnd() override { Present(); }
  void ShowFatalStop(std::string_view text) override { PageShowFatalStop(std::string(text).c_str()); }
  void ShowEndNotice(std::string_view text, bool fault) override { PageShowNotice(std::string(text).c_str(), fault); }

 private:
  void Present();
  void PresentIfDue();
  // The moment a rest must end by: `until`, or earlier while a changed frame waits for a
  // display refresh to pass since the last.
  double WakeBy(double until) const;
  // Rests until the page has an event or the clock reaches `until`, then takes the events.
  void RestUntil(double until, bool forKey);
  void TakeEvents();
  void TellPadMode();

  WebPads pads_;
  int toldPadMode_ = -1;
  bool mute_;
  std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(4 * ScreenWidth * ScreenHeight);
  // The frame the page shows, and whether it shows any yet.
  std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(ScreenWidth * ScreenHeight);
  bool shownOnce_ = false;
  double start_ = emscripten_get_now();
  double clockAtStart_ = SecondsSinceMidnight();
  double lastPresent_ = -1;
  static constexpr double RefreshSeconds = 1.0 / 60;
};

// One rectangle around every changed part: the browser takes one rectangle of pixels for
// less than several.
PixelRect ChangedArea(const std::uint8_t* before, const std::uint8_t* now) {
  const std::vector<PixelRect> rects = ChangedRects(before, now);
  if (rects.empty()) return {};
  int left = ScreenWidth, top = ScreenHeight, right = 0, bottom = 0;
  for (const PixelRect& rect : rects) {
    left = std::min(left, rect.x);
    top = std::min(top, rect.y);
    right = std::max(right, rect.x + rect.width);
    bottom = std::max(bottom, rect.y + rect.height);
  }
  return {left, top, right - left, bottom - top};
}

// Only the changed part of the frame goes to the page: a key changes one player's half or
// less, and the browser's work grows with the pixels it takes.
void WebBackend::Present() {
  const std::uint8_t* frame = Framebuffer();
  const PixelRect area = shownOnce_ ? ChangedArea(shown_.data(), frame) : PixelRect{0, 0, ScreenWidth, ScreenHeight};
  MarkPresented();
  lastPresent_ = Now();
  if (area.width == 0) return;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const int row = y * ScreenWidth;
    for (int x = area.x; x < area.x + area.width; ++x) {
      const PaletteColour& colour = Palette[frame[row + x] & 15];
      std::uint8_t* pixel = &rgba_[4 * (row + x)];
      pixel[0] = colour.red;
      pixel[1] = colour.green;
      pixel[2] = colour.blue;
      pixel[3] = 0xFF;
    }
  }
  std::copy(frame, frame + ScreenWidth * ScreenHeight, shown_.begin());
  shownOnce_ = true;
  PagePresent(rgba_.data(), area.x, area.y, area.width, area.height);
}

void WebBackend::PresentIfDue() {
  if (FrameChanged() && Now() - lastPresent_ >= RefreshSeconds) Present();
}

double WebBackend::WakeBy(double until) const {
  return FrameChanged() ? std::min(until, lastPresent_ + RefreshSeconds) : until;
}

void WebBackend::TakeEvents() {
  double numbers[4];
  char code[LongestCode];
  for (;;) {
    switch (PageTakeEvent(numbers, code, LongestCode)) {
      case NoEvent: return;
      case KeyPress: {
        const KeyModifiers modifiers{numbers[0] != 0, numbers[1] != 0, numbers[2] != 0};
        PushKey(KeyAtPlace(KeyPlaceOfCode(code), modifiers));
        break;
      }
      case PadCame: pads_.Arrive(static_cast<int>(numbers[0])); break;
      case PadWent: pads_.Leave(static_cast<int>(numbers[0])); break;
      case PadButtonMoved:
        pads_.Button(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), numbers[2] != 0);
        break;
      case PadStickMoved: pads_.Stick(static_cast<int>(numbers[0]), numbers[1], numbers[2]); break;
      case TouchButtonMoved:
        pads_.Touch(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), numbers[2] != 0);
        break;
      default: break;
    }
  }
}

void WebBackend::TellPadMode() {
  const int mode = static_cast<int>(CurrentPadMode());
  if (mode == toldPadMode_) return;
  toldPadMode_ = mode;
  PageSetPadMode(mode);
}

void WebBackend::RestUntil(double until, bool forKey) {
  TellPadMode();
  const double left = until - Now();
  if (!(left > 0)) return;
  PageRest(std::isinf(left) ? left : left * 1000, forKey);
  TakeEvents();
}

void WebBackend::AtPoll(bool idle, double restUntil) {
  TakeEvents();
  PresentIfDue();
  if (!idle || !KeyBufferEmpty()) return;
  RestUntil(WakeBy(restUntil), true);
  PresentIfDue();
}

void WebBackend::WaitUntil(double clock) {
  for (double now = Now(); now < clock; now = Now()) {
    PresentIfDue();
    RestUntil(WakeBy(clock), false);
  }
}

void WebBackend::QueueTone(double start, double frequency, double ticks, bool newSound) {
  if (!mute_) PageQueueTone(start, frequency, ticks / TicksPerSecond, newSound);
}

void WebBackend::RumblePad(int player, double seconds) {
  if (const int pad = pads_.PadOf(player); pad >= 0) PageRumble(pad, seconds);
}

}  // namespace

std::unique_ptr<Backend> OpenWebPage(const WindowSettings& settings) {
  return std::make_unique<WebBackend>(settings);
}

}  // namespace console
