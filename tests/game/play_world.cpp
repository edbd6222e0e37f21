/*
 * Sets up and tears down the world the game tests run in: a headless console that also records
 * tones, the loaded pictures, and a bare maze with two players. SetUp installs the backend before
 * the graphics mode, the pictures and EmptyWorld, which reads the backend's clock. Press types
 * keys and then drives real game passes.
 */
#include "play_world.h"

#include "console/console.h"
#include "game/game_loop.h"
#include "support/headless.h"
#include "game/play_state.h"
#include "world/world_setup.h"

namespace {

// The headless backend as headless runs use it; every tone is also handed to the test.
class ToneKeepingBackend : public console::HeadlessBackend {
 public:
  explicit ToneKeepingBackend(std::function<void(const ToneCall&)> keep)
      : HeadlessBackend(Settings()), keep_(std::move(keep)) {}
  void QueueTone(double start, double frequency, double ticks, bool newSound) override {
    keep_({Now(), frequency, ticks});
    HeadlessBackend::QueueTone(start, frequency, ticks, newSound);
  }

 private:
  static console::HeadlessSettings Settings() {
    console::HeadlessSettings settings;
    // Tests type keys in several portions, so an empty key script must not end the run.
    settings.endWhenScriptRunsOut = false;
    return settings;
  }
  std::function<void(const ToneCall&)> keep_;
};

// The item names come from the built-in data, as set-up reads them.
void ReadItemNames() {
  world = World{};
  world.options.randomItems = false;
  world.options.generateMaze = false;
  SetUpWorld();
}

}  // namespace

std::vector<double> RisingFrequencies() {
  std::vector<double> frequencies;
  for (int f = 100; f <= 1000; f += 100) frequencies.push_back(f);
  return frequencies;
}

std::vector<double> FallingFrequencies() {
  std::vector<double> frequencies;
  for (int f = 1000; f >= 100; f -= 100) frequencies.push_back(f);
  return frequencies;
}

std::vector<double> Repeated(const std::vector<double>& frequencies, int times) {
  std::vector<double> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), frequencies.begin(), frequencies.end());
  return all;
}

void EmptyWorld() {
  ReadItemNames();
  // Copied before the world is wiped, since set-up fills the catalogue along with contents the
  // tests do not want.
  const auto names = world.catalogue;
  world = World{};
  world.catalogue = names;
  play = PlayState{};
  world.options.roamerStepSeconds = 99;
  world.options.tipStepSeconds = 99;
  world.players[1].position = At(1, 1, 3);
  world.players[2].position = At(17, 20, 3);
  world.players[1].lives = world.players[2].lives = 6;
  // Starting the timers at the present clock, with steps of 99 seconds, keeps roamers and tips
  // still during a short test.
  play.supplyTimer = play.roamerTimer = play.tipTimer = console::ClockSeconds();
}

Position At(int x, int y, int floor) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(floor)};
}

void Room(const Position& at, std::int16_t cellFlags) { MazeCell(at) = cellFlags; }

void PlayTest::SetUp() {
  backend_ = std::make_unique<ToneKeepingBackend>([this](const ToneCall& tone) {
    if (atTone) atTone(tone);
    tones.push_back(tone);
  });
  console::UseBackend(backend_.get());
  console::SetGraphicsMode();
  LoadGamePictures();
  EmptyWorld();
}

void PlayTest::TearDown() {
  // Detaches the console first, because the fixture owns the backend and destroys it after this.
  console::UseBackend(nullptr);
  console::ScriptRandom({});
}

console::HeadlessBackend& PlayTest::backend() { return *backend_; }

bool PlayTest::Press(std::string_view tokens) {
  TypeKeys(tokens);
  // Stays true when there is nothing to type. A pass that ends the game stops the loop with any
  // later keys unread.
  bool going = true;
  while (going && !console::KeyBufferEmpty()) going = RunGamePass();
  return going;
}

std::vector<double> PlayTest::Frequencies() const {
  std::vector<double> frequencies;
  for (const ToneCall& tone : tones) frequencies.push_back(tone.frequency);
  return frequencies;
}
