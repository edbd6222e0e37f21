// The game loop on a set-up building: a pass that handles one key (dispatch, the player's
// view, the status line, the room checks) and an idle pass (a key poll and the timer tests).
// Run from the build folder, where the picture files are.
#include <benchmark/benchmark.h>

#include "console/backend.h"
#include "console/console.h"
#include "bench/bench_console.h"
#include "bench/bench_game.h"
#include "game/game_loop.h"
#include "present/game_screen.h"
#include "present/picture_store.h"
#include "game/play_state.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

// A headless console with the built-in building set up and the game screen drawn. The timers
// are set beyond any clock reading, so no timed event falls into a measurement.
class GameOnScreen {
 public:
  GameOnScreen() {
    StartBuiltInGame();
    play.supplyTimer = play.roamerTimer = play.tipTimer = 1e300;
  }

 private:
  BenchConsole console_;  // first, so the console is open before the constructor body runs
};

// Player 1 steps east and back west by turns (or bumps into a wall), from the start room.
void HandledKey(benchmark::State& state) {
  GameOnScreen game;
  const Position start = world.players[1].position;
  bool east = true;
  for (auto _ : state) {
    console::PushKey(east ? "d" : "a");
    benchmark::DoNotOptimize(RunGamePass());
    east = !east;
    if (east) {
      world.players[1].position = start;
      world.players[1].lives = 6;
    }
  }
}
BENCHMARK(HandledKey)->Unit(benchmark::kMicrosecond);

void IdlePass(benchmark::State& state) {
  GameOnScreen game;
  for (auto _ : state) benchmark::DoNotOptimize(RunGamePass());
}
BENCHMARK(IdlePass)->Unit(benchmark::kNanosecond);

}  // namespace
