// The keys of both players drawn as key caps with their labels.
#pragma once

// Draws the overview and waits for a key; the overview stays on the screen.
void ShowKeyOverview();
