// Where things stand on the split game screen. Player 2's half lies 38 text columns
// (304 pixels) to the right of player 1's.
#pragma once

constexpr int HalfColumns = 38;
constexpr int HalfPixels = 8 * HalfColumns;

constexpr int PortraitX(int player) { return 232 + (player - 1) * HalfPixels; }
constexpr int PortraitY = 16;
constexpr int ItemSlotX(int player) { return 64 + (player - 1) * HalfPixels; }
constexpr int FixtureSlotX(int player) { return 200 + (player - 1) * HalfPixels; }
constexpr int RoomSlotY = 144;
constexpr int FigureX(int player) { return 160 + (player - 1) * HalfPixels; }
constexpr int FigureY = 176;

// Inventory slot k = 3 * (row - 1) + column, rows and columns 1..3.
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
