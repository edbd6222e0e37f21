#include "present/player_view.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "present/bitmap_text.h"
#include "present/picture_store.h"
#include "present/screen_places.h"
#include "world/item_ids.h"
#include "world/world.h"

namespace {

constexpr int WallColour = console::White;
constexpr int SeeThroughWallColour = console::DarkGrey;  // a closed inner wall while the anti-wall elixir works

constexpr std::string_view BlankLine = "               ";
constexpr std::string_view TipLine = "      Tip      ";
constexpr std::string_view BlankoIsLine = "   Blanko is   ";
constexpr std::string_view RowdellIsLine = "  Rowdell is   ";
constexpr std::string_view HereLine = "   hier !!!    ";

// Code page 437 arrows.
constexpr char UpArrow = 24;
constexpr char DownArrow = 25;
constexpr char UpDownArrow = 18;

// The fixtures, hazards and people show in the FixtureSlot; everything else, what can be
// picked up, in the ItemSlot.
constexpr std::int16_t FixtureSlotSet[] = {
    BibberendMens, BabySnorveltje, Bagagezuiger, Valdeur,   DarkRoomShown,
    Moller,        Vleermuis,      Boobytrap,    MollermollerShown, MagischeSpiegel,
};

bool InItemSlotSet(int itemId) { return std::find(std::begin(FixtureSlotSet), std::end(FixtureSlotSet), itemId) == std::end(FixtureSlotSet); }

std::string_view NameLine(int itemId, int line) {
  const CatalogueLine& text = world.catalogue[itemId][line];
  return {text.data(), text.size()};
}

void DrawSlot(int x, int nameColumn, int picture, std::string_view line1, std::string_view line2) {
  DrawPicture(x, RoomSlotY, picture);
  console::Locate(NameLineRow, nameColumn);
  PrintBig(LeftAligned, line1);
  console::Locate(NameLineRow + 1, nameColumn);
  PrintBig(LeftAligned, line2);
}

void DrawItemSlot(int player, int picture, std::string_view line1, std::string_view line2) {
  DrawSlot(ItemSlotX(player), ItemNameColumn(player), picture, line1, line2);
}

void DrawFixtureSlot(int player, int picture, std::string_view line1, std::string_view line2) {
  DrawSlot(FixtureSlotX(player), FixtureNameColumn(player), picture, line1, line2);
}

// Right-aligned from the right: each text's leading blank is overwritten by the text to its
// left, so x, y and the floor join with their commas, and a shorter number leaves no digit
// of a longer one behind.
void PrintCoordinates(int player, const Position& at) {
  console::SetColour(TextColour);
  console::Locate(CoordinatesRow, FloorEndColumn(player));
  PrintBig(RightAligned, console::NumberText(at.floor));
  console::Locate(CoordinatesRow, YEndColumn(player));
  PrintBig(RightAligned, console::NumberText(at.y) + ",");
  console::Locate(CoordinatesRow, XEndColumn(player));
  PrintBig(RightAligned, console::NumberText(at.x) + ",");
}

void DrawDarkRoom(int player) {
  const int picture = ItemPicture(DarkRoomShown);
  DrawItemSlot(player, picture, NameLine(DarkRoomShown, 0), NameLine(DarkRoomShown, 1));
  DrawFixtureSlot(player, picture, NameLine(DarkRoomShown, 0), NameLine(DarkRoomShown, 1));
}

// A half shows the other character in both of its slots.
void DrawMeetingHalf(int half) {
  const int portrait = half == 1 ? BlankoPortrait : RowdellPortrait;
  const std::string_view name = half == 1 ? BlankoIsLine : RowdellIsLine;
  DrawItemSlot(half, portrait, name, HereLine);
  DrawFixtureSlot(half, portrait, name, HereLine);
}

void DrawRoomItem(int player, std::int16_t& item) {
  if (item < 0 || item >= ItemIdCount) console::IllegalFunctionCall();
  if (InItemSlotSet(item)) {
    DrawItemSlot(player, ItemPicture(item), NameLine(item, 0), NameLine(item, 1));
    DrawFixtureSlot(player, EmptyFixturePicture, NameLine(Nothing, 0), NameLine(Nothing, 1));
    return;
  }
  DrawItemSlot(player, NothingPicture, NameLine(Nothing, 0), NameLine(Nothing, 1));
  DrawFixtureSlot(player, ItemPicture(item), NameLine(item, 0), NameLine(item, 1));
  // Both struck the player on entering the room; they are seen once, then gone.
  if (item == Boobytrap || item == MagischeSpiegel) item = Nothing;
}

// A Tip stands in front of whatever the FixtureSlot held, the other player's portrait too.
void DrawTips(int player, const Position& at) {
  for (int tip = 1; tip <= TipCount; ++tip) {
    const Position& tipAt = world.tips[tip];
    if (TipInBuilding(tipAt) && tipAt == at) DrawFixtureSlot(player, ItemPicture(TipShown), TipLine, BlankLine);
  }
}

// While the elixir works a closed wall with a room behind it shows grey, as it can be passed;
// the building's outer walls stay white.
void DrawWall(const Position& at, bool elixir, std::int16_t side, int row, int column,
              std::string_view closed, std::string_view open) {
  console::SetColour(elixir && !AtEdge(at, side) ? SeeThroughWallColour : WallColour);
  console::Locate(row, column);
  console::PrintText((MazeCell(at) & DirectionBit(side)) ? open : console::Cp437(closed));
}

void DrawWalls(int player, const Position& at, bool elixir) {
  DrawWall(at, elixir, West, RoomBoxMiddleRow, WestWallColumn(player), "│", " ");
  DrawWall(at, elixir, East, RoomBoxMiddleRow, EastWallColumn(player), "│", " ");
  DrawWall(at, elixir, North, RoomBoxNorthRow, NorthSouthWallColumn(player), "──", "  ");
  DrawWall(at, elixir, South, RoomBoxSouthRow, NorthSouthWallColumn(player), "──", "  ");
}

// With the elixir the player passes floors as well, so the sign shows every way off this
// floor the building has, whatever stairwells the room holds.
char StairSign(const Position& at, bool elixir) {
  if (elixir) {
    if (at.floor == 1) return UpArrow;
    if (at.floor == Floors) return DownArrow;
    return UpDownArrow;
  }
  const bool up = (MazeCell(at) & StairsUp) != 0;
  const bool down = (MazeCell(at) & StairsDown) != 0;
  if (up && down) return UpDownArrow;
  if (up) return UpArrow;
  if (down) return DownArrow;
  return ' ';
}

// In the colour the south wall left set.
void DrawStairSign(int player, const Position& at, bool elixir) {
  console::Locate(RoomBoxMiddleRow, StairSignColumn(player));
  console::PrintText(std::string(1, StairSign(at, elixir)));
}

}  // namespace

void DrawPlayerView(int player, std::int16_t& meetingFlag) {
  if (player != 1 && player != 2) console::IllegalFunctionCall();
  const Player& viewer = world.players[player];
  const Position at = viewer.position;
  const bool elixir = viewer.wallElixirSince > 0;
  PrintCoordinates(player, at);
  if (!SeesRoom(player)) {
    // Darkness hides the room's item, the other player and the Tips alike.
    DrawDarkRoom(player);
  } else {
    if (PlayersMeet()) {
      // Each view draws its own half first.
      DrawMeetingHalf(player);
      DrawMeetingHalf(OtherPlayer(player));
      meetingFlag = -1;
    } else {
      DrawRoomItem(player, ItemCell(at));
    }
    DrawTips(player, at);
  }
  DrawWalls(player, at, elixir);
  DrawStairSign(player, at, elixir);
  console::SetColour(TextColour);
}
