// Building set-up: the generated building with the default options, and the built-in one.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

void SetOptions(bool generate, float passageChance, float stairChance) {
  world = World{};
  GameOptions& o = world.options;
  o = DefaultOptions;
  o.randomItems = generate;
  o.generateMaze = generate;
  o.passageChance = passageChance;
  o.stairChance = stairChance;
}

void SetUpGeneratedBuilding(benchmark::State& state) {
  console::SeedRandom(1);
  for (auto _ : state) {
    SetOptions(true, 0.5f, 0.2f);
    SetUpWorld();
  }
}
BENCHMARK(SetUpGeneratedBuilding)->Unit(benchmark::kMicrosecond);

void SetUpBuiltInBuilding(benchmark::State& state) {
  console::SeedRandom(1);
  for (auto _ : state) {
    SetOptions(false, 0.5f, 0.2f);
    SetUpWorld();
  }
}
BENCHMARK(SetUpBuiltInBuilding)->Unit(benchmark::kMicrosecond);

// The worst the options screen allows: no cell can win a passage of its own.
void SetUpWithoutPassages(benchmark::State& state) {
  console::SeedRandom(1);
  for (auto _ : state) {
    SetOptions(true, 0, 0);
    SetUpWorld();
  }
}
BENCHMARK(SetUpWithoutPassages)->Unit(benchmark::kMillisecond);

// The smallest chances above 0: every cell may still win a passage, so each gets the tries
// it needs until the set-up's budget is spent.
void SetUpWithTinyChances(benchmark::State& state) {
  console::SeedRandom(1);
  for (auto _ : state) {
    SetOptions(true, 1e-9f, 1e-9f);
    SetUpWorld();
  }
}
BENCHMARK(SetUpWithTinyChances)->Unit(benchmark::kMillisecond)->Iterations(3);

// Passages at 0.01 %, no stairs, no darkness, dead ends allowed: about 5,000 tries a cell.
void SetUpWithRarePassages(benchmark::State& state) {
  console::SeedRandom(1);
  for (auto _ : state) {
    SetOptions(true, 0.0001f, 0);
    world.options.darkChance = 0;
    world.options.avoidDeadEnds = false;
    SetUpWorld();
  }
}
BENCHMARK(SetUpWithRarePassages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
