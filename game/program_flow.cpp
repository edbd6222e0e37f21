#include "game/program_flow.h"

#include "console/console.h"
#include "console/program.h"
#include "game/closing_screen.h"
#include "game/game_loop.h"
#include "present/game_screen.h"
#include "present/picture_store.h"
#include "screens/story_screen.h"
#include "screens/title_screen.h"
#include "world/options_screen.h"
#include "world/play_state.h"
#include "world/world.h"
#include "world/world_setup.h"

void RunSnorvels() {
  world = World{};
  play = PlayState{};
  console::SetGraphicsMode();
  console::SeedRandom(console::StartingSeed());
  LoadPictures();
  shownScreen = "title";
  ShowTitleScreen();
  ShowStoryAndKeys();  // names the story and keys screens itself
  shownScreen = "options";
  RunOptionsScreen();
  shownScreen = "setup";
  SetUpWorld();
  shownScreen = "game";
  DrawGameScreen();
  RunGame();
  shownScreen = "closing";
  ShowClosingScreen();
}
