// What the game tests share: a headless console that also keeps the tones the game sounds,
// the smallest world to start from, and keys handed to the game loop as in play.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "console/headless/headless_backend.h"
#include "world/world.h"

struct ToneCall {
  double clock;
  double frequency;
  double ticks;
};

// Ten tones 100 Hz apart, as the game's sweeps sound them.
std::vector<double> RisingFrequencies();
std::vector<double> FallingFrequencies();
// The same frequencies `times` over.
std::vector<double> Repeated(const std::vector<double>& frequencies, int times);

// An empty building with the real item names; player 1 at (1, 1, 3), player 2 at
// (17, 20, 3), 6 lives each; no Tip in the building; the Roamer and Tip timers set far off
// and the supply timer started now, so no timed event comes unasked.
void EmptyWorld();
Position At(int x, int y, int floor);
// A room with these CellFlags.
void Room(const Position& at, std::int16_t cellFlags);

// Each test runs on a fresh headless console with the game's pictures loaded.
class PlayTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Hands the keys to the game loop, one pass per key, as they would come in play. False
  // when a pass ended the game.
  bool Press(std::string_view tokens);
  std::vector<double> Frequencies() const;

  std::vector<ToneCall> tones;
  // Runs when a tone is queued, before it sounds: a look at the screen in mid-sound.
  std::function<void(const ToneCall&)> atTone;
  console::HeadlessBackend& backend();

 private:
  std::unique_ptr<console::HeadlessBackend> backend_;
};
