// The options screen: shows the nine GameOptions and lets them be changed by number.
#pragma once

// Sets the defaults and runs the screen. Returns after ENTER, with "Please wait" shown;
// after ESC it leaves graphics and ends the program.
void RunOptionsScreen();
// While the set-up that follows takes long (tiny chances): one more dot under "Please wait"
// for each second of tries, shown at once. A SetUpProgress.
void ShowSetUpStillWorking(int seconds);
// Clears the screen and draws it whole from the current options.
void DrawOptionsScreen();
