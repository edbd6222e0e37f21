// The story, laid out as an entrance ticket to the arena; it waits for a key.
#pragma once

void ShowStory();
