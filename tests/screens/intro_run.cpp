#include "intro_run.h"

#include "console/backend.h"
#include "console/console.h"
#include "screens/story_screen.h"
#include "screens/title_screen.h"
#include "support/headless.h"
#include "world/play_state.h"

IntroRun RunIntroScreens(std::string_view script) {
  IntroRun run;
  RunWithScript(script, [&run] {
    LoadGamePictures();
    shownScreen = "title";
    ShowTitleScreen();
    run.colourAfterTitle = console::CurrentColour();
    ShowStoryAndKeys();
    run.colourAtEnd = console::CurrentColour();
    run.finished = true;
    run.keysLeft = !console::KeyBufferEmpty();
  });
  run.restingScreen = shownScreen;
  return run;
}

void ShowUntilWaiting(void (*screen)()) {
  RunWithScript("", [screen] {
    LoadGamePictures();
    screen();
  });
}
