// The story, laid out as an entrance ticket to the arena, then the key overview; each
// waits for a key.
#pragma once

void ShowStoryAndKeys();
