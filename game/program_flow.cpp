/*
 * Plays one run from fresh state to closing screen, strictly in order: each screen function must
 * return before the next starts. The name and pad mode are set before a screen runs, so a dump
 * taken meanwhile names it correctly.
 */
#include "game/program_flow.h"

#include "console/console.h"
#include "console/gamepad.h"
#include "console/run_settings.h"
#include "game/closing_screen.h"
#include "game/game_loop.h"
#include "game/player_actions.h"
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

// Each screen also tells the gamepads what they are for while it is shown.
void ShowScreen(std::string_view name, console::PadMode padMode, void (*screen)()) {
  shownScreen = name;
  console::SetPadMode(padMode);
  screen();
}

void RunSnorvels(const console::RunSettings& settings) {
  // Both are globals, so a second run in the same process would otherwise inherit the last game's
  // state.
  world = World{};
  play = PlayState{};
  console::SetGraphicsMode();
  console::SeedRandom(console::StartingSeed(settings));
  console::SetGameKeys(KeyTableAsData());
  LoadPictures();
  ShowWindowIcon();
  using console::PadMode;
  ShowScreen("title", PadMode::Wait, ShowTitleScreen);
  ShowScreen("story", PadMode::Wait, ShowStory);
  ShowScreen("keys", PadMode::Wait, ShowKeyOverview);
  ShowScreen("options", PadMode::Menu, RunOptionsScreen);
  ShowScreen("setup", PadMode::Off, [] { SetUpWorld(SetUpTryBudget, ShowSetUpStillWorking); });
  // Captures nothing, so it converts to the plain function pointer ShowScreen takes.
  ShowScreen("game", PadMode::Play, [] {
    DrawGameScreen();
    RunGame();
  });
  // Follows ESC as well as a death, since RunGame returns on either.
  ShowScreen("closing", PadMode::Wait, ShowClosingScreen);
}
