// The inventory: taking items, the selection frame, dropping and using them.
#pragma once

#include "game/player_actions.h"

void TakeItem(int player);
void EnterInventoryMode(int player);
// A key of the player while their inventory mode is on.
void InventoryKey(int player, PlayerAction action);
