// The split game screen: frame, headers, portraits, figures, room boxes, empty inventories,
// and the status line rewritten after every key.
#pragma once

void DrawGameScreen();
// Lives, armour counters and the status letters V B M D F of both halves.
void RefreshStatusLine();
