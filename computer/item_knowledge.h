// What the computer knows of the items from the catalogue and the rules a player reads on
// the key overview: which it may take, which are its weapons, what hurts on entering.
#pragma once

#include <cstdint>

// The items this player may pick up.
bool Takeable(int player, int item);
// A weapon of this player's own (it hits the other player at the same column and row).
bool OwnWeapon(int player, int item);
// Expected lives a hit with this weapon takes.
double WeaponDamage(int item);
bool OwnArmour(int player, int item);
bool OwnDivingSuit(int player, int item);
// The person that gives this player a life when collected with the use key.
int OwnGift(int player);
// Something that, set into an empty room, waits there for the other player.
bool RoomTrap(int item);
// Lying in a room, it harms whoever walks in (or holds them, or jumps on their back).
bool Hazard(int item);
