#include "computer/item_knowledge.h"

#include "world/item_ids.h"

bool Takeable(int player, int item) {
  switch (item) {
    case BagagezuigerInDoos: case InstantTrapdoor: case Levenselyxer: case AntiMuurElixer: case Fakkel:
    case MollerInDoos: case SlapendeVleermuis: case BoobytrapInDoos:
      return true;
    case Zwaard: case BountyhunterGeweer: case KogelvrijVest: case BountyhunterDuikpak:
      return player == 1;
    case DoosSnorvelvoer: case Lasergeweer: case Schild: case SnorvelDuikpak:
      return player == 2;
    default:
      return false;
  }
}

bool OwnWeapon(int player, int item) {
  return player == 1 ? item == Zwaard || item == BountyhunterGeweer : item == DoosSnorvelvoer || item == Lasergeweer;
}

// 0..3 or 0..5 lives, each as likely.
double WeaponDamage(int item) { return item == Zwaard || item == Lasergeweer ? 1.5 : 2.5; }

bool OwnArmour(int player, int item) { return item == (player == 1 ? KogelvrijVest : Schild); }

bool OwnDivingSuit(int player, int item) { return item == (player == 1 ? BountyhunterDuikpak : SnorvelDuikpak); }

int OwnGift(int player) { return player == 1 ? BabySnorveltje : BibberendMens; }

// A booby trap set in one's own lit room is gone at once (the setter's view clears it), so
// it is no trap to set.
bool RoomTrap(int item) {
  return item == MollerInDoos || item == SlapendeVleermuis || item == InstantTrapdoor || item == BagagezuigerInDoos;
}

bool Hazard(int item) {
  return item == Moller || item == Boobytrap || item == Vleermuis || item == Valdeur || item == Bagagezuiger;
}
