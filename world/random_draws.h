// Random draws: whole numbers and rooms, each from console::Random.
#pragma once

#include "world/world.h"

// The integer part of Random times n: 0 .. n - 1, each equally likely.
int WholeDraw(int n);
// Column 1..17, then row 1..20, then floor 1..4, each drawn uniformly in that order.
Position RandomRoom();
