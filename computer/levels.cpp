#include "computer/levels.h"

Level LevelOf(console::ComputerLevel level) {
  switch (level) {
    case console::ComputerLevel::Easy: return {6, 0.40, 20, false, false, false, false, false};
    case console::ComputerLevel::Hard: return {10, 0.15, 0, true, true, true, true, false};
    case console::ComputerLevel::Random: return {8, 0, 0, false, false, false, false, true};
    default: return {8, 0.25, 0, true, true, true, false, false};
  }
}
