// The page's entry: page.js calls SnorvelsPlay with the address's query, once for each
// game, and shows how it ended.
#include "computer/computer.h"
#include "console/program/program.h"
#include "console/web/web_backend.h"
#include "console/web/web_program.h"
#include "game/player_actions.h"
#include "game/state_dump.h"

extern "C" __attribute__((used)) int SnorvelsPlay(const char* query) {
  return console::RunPage(query, {console::OpenWebPage, RunSnorvelsWithComputer, StateDumpJson, KeyTableAsData()});
}
