// Building set-up: the generated building with the default options, the built-in one, and
// the extreme chances the options screen accepts.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

struct SetUpCase {
  bool generate;
  float passageChance, stairChance, darkChance;
  bool avoidDeadEnds;
};

void SetUpBuilding(benchmark::State& state, SetUpCase c) {
  console::SeedRandom(1);
  for (auto _ : state) {
    world = World{};
    GameOptions& o = world.options;
    o = DefaultOptions;
    o.randomItems = o.generateMaze = c.generate;
    o.passageChance = c.passageChance;
    o.stairChance = c.stairChance;
    o.darkChance = c.darkChance;
    o.avoidDeadEnds = c.avoidDeadEnds;
    SetUpWorld();
  }
}

BENCHMARK_CAPTURE(SetUpBuilding, generated, SetUpCase{true, 0.5f, 0.2f, 0.05f, true})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SetUpBuilding, built_in, SetUpCase{false, 0.5f, 0.2f, 0.05f, true})
    ->Unit(benchmark::kMicrosecond);
// No cell can win a passage of its own: each takes the 10,000 tries before it is sealed.
BENCHMARK_CAPTURE(SetUpBuilding, without_passages, SetUpCase{true, 0, 0, 0.05f, true})
    ->Unit(benchmark::kMillisecond);
// Passages at 0.01 %, nothing else, dead ends allowed: about 5,000 tries a cell.
BENCHMARK_CAPTURE(SetUpBuilding, rare_passages, SetUpCase{true, 0.0001f, 0, 0, false})
    ->Unit(benchmark::kMillisecond)->Iterations(5);
// The smallest chances above 0: every cell may still win, so each gets the tries it needs
// until the set-up's budget is spent. The whole budget over this time gives the tries a
// second that the set-up counts its seconds by (SetUpTriesPerSecond).
BENCHMARK_CAPTURE(SetUpBuilding, tiny_chances, SetUpCase{true, 1e-9f, 1e-9f, 0.05f, true})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
