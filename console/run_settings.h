// What the command line tells the program and its window, beside the choice of backend.
#pragma once

#include <array>
#include <optional>

namespace console {

struct WindowSettings {
  int scale = 0;  // 0: the largest whole number that fits the desktop
  bool fullscreen = false;
  bool mute = false;
  int firstPadPlayer = 2;  // the player the first gamepad plays; the second plays the other
};

// How well the computer plays a player it plays (--computer N:LEVEL).
// Random walks at random: no player, a yardstick for measuring the others.
enum class ComputerLevel { None, Easy, Normal, Hard, Random };

struct RunSettings {
  std::optional<double> seed;  // --seed N
  std::array<ComputerLevel, 3> computer{};  // [player]: None unless the computer plays it
};

// The seed for the random numbers: the --seed value, else the clock.
double StartingSeed(const RunSettings& settings);

}  // namespace console
