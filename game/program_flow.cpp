#include "game/program_flow.h"

#include "console/console.h"
#include "console/program.h"
#include "game/closing_screen.h"
#include "game/game_loop.h"
#include "present/game_screen.h"
#include "present/picture_store.h"
#include "present/program_icon.h"
#include "screens/key_overview.h"
#include "screens/story_screen.h"
#include "screens/title_screen.h"
#include "screens/options_screen.h"
#include "game/play_state.h"
#include "world/world.h"
#include "world/world_setup.h"

void ShowScreen(std::string_view name, void (*screen)()) {
  shownScreen = name;
  screen();
}

void RunSnorvels(const console::RunSettings& settings) {
  world = World{};
  play = PlayState{};
  console::SetGraphicsMode();
  console::SeedRandom(console::StartingSeed(settings));
  LoadPictures();
  ShowWindowIcon();
  ShowScreen("title", ShowTitleScreen);
  ShowScreen("story", ShowStory);
  ShowScreen("keys", ShowKeyOverview);
  ShowScreen("options", RunOptionsScreen);
  ShowScreen("setup", SetUpWorld);
  ShowScreen("game", [] {
    DrawGameScreen();
    RunGame();
  });
  ShowScreen("closing", ShowClosingScreen);
}
