#include "computer/computer.h"

#include "computer/computer_player.h"
#include "console/run_settings.h"
#include "game/program_flow.h"

namespace {

// The computer stops playing however the run ends (the game's end, a fatal stop).
struct ComputerAtTheKeyboard {
  explicit ComputerAtTheKeyboard(const console::RunSettings& settings) {
    StartComputerPlayers(settings, console::StartingSeed(settings));
  }
  ~ComputerAtTheKeyboard() { StopComputerPlayers(); }
};

}  // namespace

void RunSnorvelsWithComputer(const console::RunSettings& settings) {
  const ComputerAtTheKeyboard computer(settings);
  RunSnorvels(settings);
}
