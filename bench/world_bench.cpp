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

}  // namespace
