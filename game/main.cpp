/*
 * Hands the console runner the window opener, game, state dump and key table, returning its exit
 * code.
 */
#include "computer/computer.h"
#include "console/program/program.h"
#include "console/sdl/sdl_backend.h"
#include "game/player_actions.h"
#include "game/state_dump.h"

int main(int argc, char** argv) {
  return console::RunProgram(argc, argv, {console::OpenSdlWindow, RunSnorvelsWithComputer, StateDumpJson, KeyTableAsData()});
}
