// Network play's figures: the bytes of the first whole frame a peer gets of the game screen,
// the bytes a second of play sends (the frames a host sends at most once a display refresh,
// as messages of one stream), and the time from a guest's key to the guest's changed pixels over the
// loopback address. Run from the build folder, where the picture files are.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench/bench_console.h"
#include "bench/bench_game.h"
#include "console/console.h"
#include "console/net/frame_mirror.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "game/game_loop.h"
#include "game/play_state.h"
#include "present/game_screen.h"
#include "present/picture_store.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

using console::net::Screen;

constexpr double RefreshSeconds = 1.0 / 60;
constexpr int PlayedSeconds = 60;

Screen ScreenNow() { return Screen(console::Framebuffer(), console::Framebuffer() + 640 * 480); }

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}


void FirstWholeFrame(benchmark::State& state) {
  BenchConsole console;
  StartBuiltInGame();
  const Screen screen = ScreenNow();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = console::net::Encode(console::net::WholeFrame(screen, 0), 0).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FirstWholeFrame)->Unit(benchmark::kMicrosecond);

// A minute of play: the Roamers and Tips on their timers, and with Arg(1) both players
// walking a room every quarter second (east and back). The frames are taken once a display
// refresh, as a host sends them.
void PlayedMinute(benchmark::State& state) {
  const bool walking = state.range(0) == 1;
  std::size_t bytes = 0, frames = 0;
  for (auto _ : state) {
    BenchConsole console;
    StartBuiltInGame();
    Screen sent = ScreenNow();
    // As a host sends them to one peer: a stream begun with the whole screen.
    console::net::FrameStream stream;
    stream.Whole(sent, 0);
    bytes = frames = 0;
    double nextFrame = console::ClockSeconds() + RefreshSeconds, nextStep = console::ClockSeconds() + 0.25;
    bool east = true;
    const double end = console::ClockSeconds() + PlayedSeconds;
    while (console::ClockSeconds() < end) {
      if (walking && console::ClockSeconds() >= nextStep) {
        console::PushKey(east ? "d" : "a");
        console::PushKey(console::ExtendedKey(east ? console::ScanLeft : console::ScanRight));
        east = !east;
        nextStep += 0.25;
      }
      RunGamePass();
      if (console::ClockSeconds() < nextFrame) continue;
      nextFrame += RefreshSeconds;
      const Screen now = ScreenNow();
      const console::net::Frame frame = stream.Between(sent, now, console::ClockSeconds());
      if (frame.regions.empty()) continue;
      bytes += console::net::Encode(frame, 0).size();
      ++frames;
      sent = now;
    }
  }
  state.counters["bytes_per_second"] = static_cast<double>(bytes) / PlayedSeconds;
  state.counters["frames_per_second"] = static_cast<double>(frames) / PlayedSeconds;
}
BENCHMARK(PlayedMinute)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A guest's key goes to the host, which draws a tile and sends the frame; the time until the
// guest holds the changed screen. Over the loopback address, with both network threads.
void KeyToPixels(benchmark::State& state) {
  console::net::NetHost host;
  std::string error;
  if (!host.Listen(0, "K7MQ2X9RTB4W", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  console::net::NetGuest guest(Seconds);
  if (!guest.Join("127.0.0.1", host.Port(), "K7MQ2X9RTB4W", console::net::Role::Guest, 10, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Screen drawn(640 * 480, 0), seen(640 * 480, 0);
  std::uint8_t colour = 0;
  for (auto _ : state) {
    guest.SendKeys({"d"});
    while (host.TakeGuestEvents().empty()) host.AwaitGuestEvent(1);
    colour = static_cast<std::uint8_t>((colour + 1) % 16);
    for (int y = 0; y < 16; ++y) std::memset(&drawn[y * 640], colour, 16);
    host.OfferScreen(drawn.data(), 0);
    while (seen[0] != colour) {
      guest.AwaitNews(1);
      guest.Take(seen);
    }
  }
}
BENCHMARK(KeyToPixels)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
