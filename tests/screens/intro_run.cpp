/*
 * Drives the introduction screens on scripted keys and gathers the state they leave. The screens
 * run in one lambda under RunWithScript, so when the script runs out during a wait, the
 * assignments after that wait never happen and those fields keep their defaults.
 */
#include "intro_run.h"

#include "console/backend.h"
#include "console/console.h"
#include "console/gamepad.h"
#include "game/player_actions.h"
#include "game/program_flow.h"
#include "screens/key_overview.h"
#include "screens/story_screen.h"
#include "screens/title_screen.h"
#include "support/headless.h"
#include "game/play_state.h"

IntroRun RunIntroScreens(std::string_view script) {
  IntroRun run;
  RunWithScript(script, [&run] {
    LoadGamePictures();
    console::SetGameKeys(KeyTableAsData());
    using console::PadMode;
    ShowScreen("title", PadMode::Wait, ShowTitleScreen);
    run.colourAfterTitle = console::CurrentColour();
    ShowScreen("story", PadMode::Wait, ShowStory);
    ShowScreen("keys", PadMode::Wait, ShowKeyOverview);
    run.colourAtEnd = console::CurrentColour();
    run.finished = true;
    run.keysLeft = !console::KeyBufferEmpty();
  });
  // Read outside the lambda, so it is also set for a run that stopped in a wait.
  run.restingScreen = shownScreen;
  return run;
}

void ShowUntilWaiting(void (*screen)()) {
  RunWithScript("", [screen] {
    LoadGamePictures();
    screen();
  });
}
