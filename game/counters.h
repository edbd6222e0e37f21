// Changing lives and armour. Neither has an upper limit in play (a Tip is worth up to 25
// lives, a mirror 10, every vest or shield one more armour point), but both are 16-bit:
// a change that would pass the end of the range stops there instead of wrapping round.
#pragma once

void AddLives(int player, int delta);
void AddArmour(int player, int delta);
