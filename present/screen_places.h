// Where things stand on the split game screen. Player 2's half lies 38 text columns
// (304 pixels) to the right of player 1's.
#pragma once

#include <cstddef>

constexpr int HalfColumns = 38;
constexpr int HalfPixels = 8 * HalfColumns;

constexpr int PortraitX(int player) { return 232 + (player - 1) * HalfPixels; }
constexpr int PortraitY = 16;
constexpr int ItemSlotX(int player) { return 64 + (player - 1) * HalfPixels; }
constexpr int FixtureSlotX(int player) { return 200 + (player - 1) * HalfPixels; }
constexpr int RoomSlotY = 144;
constexpr int FigureX(int player) { return 160 + (player - 1) * HalfPixels; }
constexpr int FigureY = 176;

// The inventory grid on the screen, its slots counted as InventorySlot counts them.
constexpr int InventoryColumnX(int player, int column) { return 80 * column - 32 + (player - 1) * HalfPixels; }
constexpr int InventoryRowY(int row) { return 64 * row + 200; }
constexpr int InventorySlotX(int player, int slot) { return InventoryColumnX(player, (slot - 1) % 3 + 1); }
constexpr int InventorySlotY(int slot) { return InventoryRowY((slot - 1) / 3 + 1); }

// Text columns of a half: the first column of player 1's element plus this offset.
constexpr int ColumnOffset(int player) { return (player - 1) * HalfColumns; }

constexpr int MessageRow = 8;
constexpr int MessageColumn(int player) { return 10 + ColumnOffset(player); }
constexpr int NameLineRow = 14;
constexpr int ItemNameColumn(int player) { return 6 + ColumnOffset(player); }
constexpr int FixtureNameColumn(int player) { return 23 + ColumnOffset(player); }

// The RoomBox walls around the player's figure.
constexpr int RoomBoxNorthRow = 11;
constexpr int RoomBoxMiddleRow = 12;
constexpr int RoomBoxSouthRow = 13;
constexpr int WestWallColumn(int player) { return 20 + ColumnOffset(player); }
constexpr int EastWallColumn(int player) { return 23 + ColumnOffset(player); }
constexpr int NorthSouthWallColumn(int player) { return 21 + ColumnOffset(player); }
constexpr int StairSignColumn(int player) { return 24 + ColumnOffset(player); }

// The status line. Numbers are right-aligned before their column, so more digits grow to
// the left; the status letters V B M D F stand in a row of their own cells.
constexpr int StatusRow = 2;
constexpr int LivesEndColumn(int player) { return 30 + ColumnOffset(player); }
constexpr std::size_t LivesClearOfLetters = 3;  // characters between the letters and the portrait
constexpr int ArmourRow = 7;
constexpr int ArmourStartColumn(int player) { return 36 + ColumnOffset(player); }  // the first " 0"
constexpr int ArmourEndColumn(int player) { return 38 + ColumnOffset(player); }
constexpr int TrappedColumn(int player) { return 22 + ColumnOffset(player); }
constexpr int BagColumn(int player) { return 23 + ColumnOffset(player); }
constexpr int ElixirColumn(int player) { return 24 + ColumnOffset(player); }
constexpr int DivingSuitColumn(int player) { return 25 + ColumnOffset(player); }
constexpr int TorchColumn(int player) { return 26 + ColumnOffset(player); }

// The room's coordinates x, y and floor, each text right-aligned before its column.
// Player 2's stand 37 columns to the right, one less than the rest of the half.
constexpr int CoordinatesRow = 7;
constexpr int CoordinatesOffset(int player) { return (player - 1) * (HalfColumns - 1); }
constexpr int XEndColumn(int player) { return 23 + CoordinatesOffset(player); }
constexpr int YEndColumn(int player) { return 26 + CoordinatesOffset(player); }
constexpr int FloorEndColumn(int player) { return 27 + CoordinatesOffset(player); }
