// The last screen: the winner with a tone sweep until a key, or the farewell after ESC.
#pragma once

void ShowClosingScreen();
