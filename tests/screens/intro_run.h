// Running the introduction screens as the program does, under a headless console whose
// keys come from a script, and reading back how far they got.
#pragma once

#include <string>
#include <string_view>

struct IntroRun {
  bool finished = false;         // ShowStoryAndKeys returned
  bool keysLeft = false;         // keys were still buffered after it returned
  std::string restingScreen;     // shownScreen when the run ended
  int colourAfterTitle = -1;     // text colour when ShowTitleScreen returned
  int colourAtEnd = -1;          // text colour when ShowStoryAndKeys returned
};

// Loads the real pictures, then shows the title, story and key overview screens. The run
// ends where the script runs out, or when the screens are done.
IntroRun RunIntroScreens(std::string_view script);

// Loads the real pictures and runs one screen procedure until its wait finds the script
// run out, leaving that screen on the console.
void ShowUntilWaiting(void (*screen)());
