// What a plugged-in gamepad costs the SDL window and how fast its presses arrive, measured
// on SDL's virtual controller: CPU and voluntary context switches (wake-ups) of the idle
// key poll with no pad and with one, and the time from a press to the key PollKey returns.
// Prints medians of the runs.
//   snorvels_pad_measure [RUNS] [SECONDS]    (defaults 5 and 2)
// Uses the video driver SDL picks (SDL_VIDEODRIVER=x11 under Xvfb measures a real desktop's
// wait; the dummy driver has no waiting of its own and wakes every millisecond anyway).
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/gamepad.h"
#include "console/sdl/sdl_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

struct Idle {
  double cpuPercent;
  double wakeUpsPerSecond;
};

// The program idles at a key wait for `seconds`, as a screen waits for a key or the game
// loop for its next timed event.
Idle MeasureIdle(double seconds) {
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const double end = console::ClockSeconds() + seconds;
  while (console::ClockSeconds() < end) console::WaitForKeyOr(end);
  getrusage(RUSAGE_SELF, &after);
  const double cpu = Seconds(after.ru_utime) - Seconds(before.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_stime);
  return {100 * cpu / seconds, static_cast<double>(after.ru_nvcsw - before.ru_nvcsw) / seconds};
}

void Report(const char* what, const std::vector<Idle>& runs) {
  std::vector<double> cpu, wakeUps;
  for (const Idle& run : runs) {
    cpu.push_back(run.cpuPercent);
    wakeUps.push_back(run.wakeUpsPerSecond);
  }
  std::printf("idle, %-8s CPU %.2f %%   wake-ups %.0f /s\n", what, Median(cpu), Median(wakeUps));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double seconds = argc > 2 ? std::max(0.1, std::atof(argv[2])) : 2.0;
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  console::WindowSettings settings;
  settings.scale = 1;
  settings.mute = true;
  std::unique_ptr<console::Backend> window = console::OpenSdlWindow(settings);
  if (!window) {
    std::fprintf(stderr, "no SDL window could be opened\n");
    return 1;
  }
  console::UseBackend(window.get());
  console::SetGraphicsMode();
  console::GameKeys keys;
  keys.players[1][static_cast<int>(console::KeyRole::Take)].assign(1, console::KeyEnter);
  console::SetGameKeys(keys);
  console::SetPadMode(console::PadMode::Play);
  std::printf("SDL video driver %s, %d runs of %.1f s\n", SDL_GetCurrentVideoDriver(), runs, seconds);

  std::vector<Idle> noPad, onePad;
  for (int run = 0; run < runs; ++run) noPad.push_back(MeasureIdle(seconds));

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  SDL_Joystick* pad = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
  MeasureIdle(0.1);  // the console takes the pad in
  for (int run = 0; run < runs; ++run) onePad.push_back(MeasureIdle(seconds));
  Report("no pad", noPad);
  Report("one pad", onePad);

  // From the press to the key. A person presses at any moment of the program's rest, so
  // the press comes from another thread after a random pause.
  std::vector<double> latencies;
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pause(0, 20000);
  for (int press = 0; press < 20 * runs; ++press) {
    MeasureIdle(0.02);
    Clock::time_point pressed;
    std::thread presser([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
      pressed = Clock::now();
      SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    });
    const double giveUp = console::ClockSeconds() + 1;
    while (console::WaitForKeyOr(giveUp).empty() && console::ClockSeconds() < giveUp) {
    }
    const auto arrived = Clock::now();
    presser.join();
    latencies.push_back(std::chrono::duration<double, std::milli>(arrived - pressed).count());
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  }
  std::printf("press to key: median %.1f ms, largest %.1f ms (%zu presses)\n", Median(latencies),
              *std::max_element(latencies.begin(), latencies.end()), latencies.size());
  SDL_JoystickClose(pad);
  console::UseBackend(nullptr);
  return 0;
}
