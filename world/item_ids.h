// The ItemIds: what can lie in a room, and what the views show in its place.
#pragma once

#include <cstdint>

constexpr std::int16_t Nothing = 0;
constexpr std::int16_t BagagezuigerInDoos = 1;
constexpr std::int16_t Zwaard = 2;
constexpr std::int16_t DoosSnorvelvoer = 3;
constexpr std::int16_t InstantTrapdoor = 4;
constexpr std::int16_t BountyhunterGeweer = 5;
constexpr std::int16_t BibberendMens = 6;
constexpr std::int16_t BabySnorveltje = 7;
constexpr std::int16_t Bagagezuiger = 8;
constexpr std::int16_t Valdeur = 9;
constexpr std::int16_t Levenselyxer = 10;
constexpr std::int16_t Lasergeweer = 11;  // "Snorvelformaat Lasergeweeer"
constexpr std::int16_t KogelvrijVest = 12;
constexpr std::int16_t TipShown = 13;          // a Tip in the room; never lies in it
constexpr std::int16_t RooftroubleShown = 14;  // a Rooftrouble in the room; never lies in it
constexpr std::int16_t BountyhunterDuikpak = 21;
constexpr std::int16_t SnorvelDuikpak = 22;
constexpr std::int16_t AntiMuurElixer = 23;
constexpr std::int16_t Fakkel = 24;
constexpr std::int16_t DarkRoomShown = 25;     // "Hier kun je niets zien!"
constexpr std::int16_t Schild = 26;
constexpr std::int16_t MollerInDoos = 27;
constexpr std::int16_t Moller = 28;
constexpr std::int16_t SlapendeVleermuis = 29;
constexpr std::int16_t Vleermuis = 30;
constexpr std::int16_t BoobytrapInDoos = 31;
constexpr std::int16_t Boobytrap = 32;         // armed
constexpr std::int16_t MollermollerShown = 33; // a Mollermoller in the room; never lies in it
constexpr std::int16_t MagischeSpiegel = 34;
