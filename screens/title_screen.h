// The first screen: maker's line, wedges, block-letter logo, the red 3, pictures, figures
// and the slogan; it waits for a key.
#pragma once

void ShowTitleScreen();
