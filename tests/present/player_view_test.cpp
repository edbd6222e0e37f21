/*
 * Checks what drawing a player's view puts on the headless screen and what it changes in the
 * world. A test sets up the global world, with positions, items, cell flags, tips and the elixir,
 * then draws and reads back pictures, text, cells or single pixels. Drawing is not free of side
 * effects: some items vanish from the room once shown, and a meeting sets the caller's flag to -1.
 * Player 2's half repeats player 1's 304 pixels or 38 columns to the right, except for the
 * coordinates, which lie 37 columns on. World and screen carry over between cases, so tests reset
 * whatever could mislead them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "crafted_pictures.h"
#include "present/game_screen.h"
#include "present/player_view.h"
#include "support/headless.h"
#include "game/play_state.h"
#include "world/item_ids.h"
#include "world/world.h"

namespace {

// The two rooms differ in column, row and floor, so the players do not meet unless a test moves
// them. Neither touches the edge of the maze, where the elixir stops working on the outer walls.
constexpr Position Room1{5, 5, 3};
constexpr Position Room2{12, 9, 2};
constexpr std::int16_t AllOpen = OpenNorth | OpenEast | OpenSouth | OpenWest;
// A clock reading above 0 means the elixir was taken; the cases below treat 0 and negative
// readings as no elixir.
constexpr double ElixirTaken = 10.0;

constexpr std::string_view Niets = "   - Niets -   ";
constexpr std::string_view Blank = "               ";

void SetName(int id, std::string_view line1, std::string_view line2) {
  for (int line = 0; line < 2; ++line) {
    const std::string_view text = line == 0 ? line1 : line2;
    CatalogueLine& name = world.catalogue[id][line];
    // Blanks first, so that a short text does not keep the end of an earlier name; a text that is
    // too long is cut to the line.
    name.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
  }
}

// Entry 0 and 25 as the game has them; every other item a name of its own, with a hyphen.
void NameItems() {
  SetName(0, Niets, Blank);
  SetName(25, "  Hier kun je  ", "  niets zien!  ");
  // Gives each of the other items its own number in both lines, so a view that looked up the wrong
  // entry would show the wrong name.
  for (int id = 1; id < ItemIdCount; ++id) {
    if (id != 25) SetName(id, "   Item " + std::to_string(id), "  Naam-" + std::to_string(id));
  }
}

// The line is stored without a closing zero, so its length must be given. The view points into
// world and changes when the catalogue does.
std::string_view NameLine(int id, int line) { return {world.catalogue[id][line].data(), CatalogueLineLength}; }

// A name line as the bitmap font shows it: raised to capitals, 15 cells wide.
std::string AsShown(std::string_view text) {
  std::string shown(text);
  shown.resize(CatalogueLineLength, ' ');
  for (char& c : shown) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return shown;
}

enum class Slot { Item, Fixture };

// Checks the picture and both name lines of one slot and reports the first that is wrong. For
// player 2's fixture slot the picture is at x 200 + 304 = 504 and the names start in column 23 +
// 38 = 61; 38 columns of 8 pixels are the same 304.
testing::AssertionResult SlotShows(int player, Slot slot, int picture, std::string_view line1,
                                   std::string_view line2) {
  const int half = player - 1;
  const int x = (slot == Slot::Item ? 64 : 200) + 304 * half;
  const int nameColumn = (slot == Slot::Item ? 6 : 23) + 38 * half;
  const char* place = slot == Slot::Item ? "ItemSlot" : "FixtureSlot";
  testing::AssertionResult shown = ShowsPicture(GamePicture(picture), x, 144);
  if (!shown) return shown << " (" << place << " of player " << player << ", picture " << picture << ")";
  const std::string first = BigCellText(14, nameColumn, CatalogueLineLength);
  const std::string second = BigCellText(15, nameColumn, CatalogueLineLength);
  if (first != AsShown(line1) || second != AsShown(line2)) {
    return testing::AssertionFailure() << place << " of player " << player << " reads \"" << first << "\" / \""
                                       << second << "\"";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult SlotShowsEntry(int player, Slot slot, int picture, int id) {
  return SlotShows(player, slot, picture, NameLine(id, 0), NameLine(id, 1));
}

// Both empty slots carry the same text but not the same picture: 5 in the item slot, which is
// entry 0 plus 5, and 4 in the fixture slot.
testing::AssertionResult ShowsNothing(int player) {
  testing::AssertionResult item = SlotShows(player, Slot::Item, 5, Niets, Blank);
  if (!item) return item;
  return SlotShows(player, Slot::Fixture, 4, Niets, Blank);
}

// World and play are global and would otherwise keep the state of the test before. The names must
// be written after the world is reset, because the catalogue is part of it.
class PlayerView : public testing::Test {
 protected:
  void SetUp() override {
    LoadCraftedPictures();
    world = World{};
    play = PlayState{};
    NameItems();
    world.players[1].position = Room1;
    world.players[2].position = Room2;
  }
  // A fresh screen and world with the player alone in one room of these CellFlags.
  static void DrawAlone(int player, Position at, std::int16_t flags, double elixirSince) {
    console::ClearScreen();
    world = World{};
    NameItems();
    world.players[player].position = at;
    // Any room that differs from the one under test will do; it keeps the view from turning into a
    // meeting.
    world.players[OtherPlayer(player)].position = {9, 9, 1};
    world.players[player].wallElixirSince = elixirSince;
    MazeCell(at) = flags;
    Draw(player);
  }
  // DrawPlayerView writes to the flag it is given, and returning it lets a test see the outcome:
  // -1 after a meeting, otherwise the value passed in.
  static std::int16_t Draw(int player, std::int16_t flag = 0) {
    DrawPlayerView(player, flag);
    return flag;
  }
  HeadlessConsole console;
};

TEST_F(PlayerView, AnEmptyLitRoomShowsNothingInBothSlots) {
  for (int player = 1; player <= 2; ++player) {
    SCOPED_TRACE(testing::Message() << "player " << player);
    // Sets some other colour beforehand, so that finding 15 afterwards proves the view set it.
    console::SetColour(3);
    EXPECT_EQ(Draw(player), 0);
    EXPECT_TRUE(ShowsNothing(player));
    EXPECT_EQ(console::CurrentColour(), 15);
  }
}

TEST_F(PlayerView, EveryItemShowsInTheSlotOfItsKind) {
  constexpr int FixtureIds[] = {6, 7, 8, 9, 25, 28, 30, 32, 33, 34};
  for (int id = 0; id < ItemIdCount; ++id) {
    SCOPED_TRACE(testing::Message() << "item " << id);
    // The screen is not cleared between items, so the slot that this item does not use must be
    // drawn empty over whatever the previous one left there.
    ItemCell(Room1) = static_cast<std::int16_t>(id);
    Draw(1);
    if (std::find(std::begin(FixtureIds), std::end(FixtureIds), id) != std::end(FixtureIds)) {
      EXPECT_TRUE(SlotShows(1, Slot::Item, 5, Niets, Blank));
      EXPECT_TRUE(SlotShowsEntry(1, Slot::Fixture, id + 5, id));
    } else {
      EXPECT_TRUE(SlotShowsEntry(1, Slot::Item, id + 5, id));
      EXPECT_TRUE(SlotShows(1, Slot::Fixture, 4, Niets, Blank));
    }
  }
}

TEST_F(PlayerView, ABoobytrapAndAMirrorAreSeenOnceThenGone) {
  const struct {
    std::int16_t id;
    bool stays;
  } cases[] = {{32, false}, {34, false}, {33, true}, {6, true}, {7, true}, {12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.id);
    ItemCell(Room1) = c.id;
    Draw(1);
    // The item leaves the room during the draw that shows it: the screen still has its picture and
    // name, and only the next draw shows an empty room.
    EXPECT_EQ(ItemCell(Room1), c.stays ? c.id : 0);
    if (!c.stays) {
      EXPECT_TRUE(SlotShowsEntry(1, Slot::Fixture, c.id + 5, c.id));
      Draw(1);
      EXPECT_TRUE(ShowsNothing(1));
    }
  }
}

TEST_F(PlayerView, DarknessHidesTheRoomUnlessTheTorchBurns) {
  enum class Sight { Dark, Item, Meeting };
  const struct {
    const char* name;
    bool torchLit;
    bool otherHere;
    bool tipHere;
    std::int16_t item;
    Sight sight;
  } cases[] = {
      {"an item in the dark", false, false, false, 7, Sight::Dark},
      {"a Boobytrap in the dark stays", false, false, false, 32, Sight::Dark},
      {"the other player in the dark", false, true, false, 0, Sight::Dark},
      {"a Tip in the dark", false, false, true, 0, Sight::Dark},
      {"an item by torchlight", true, false, false, 12, Sight::Item},
      {"the other player by torchlight", true, true, false, 0, Sight::Meeting},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world = World{};
    NameItems();
    MazeCell(Room1) = Dark;
    ItemCell(Room1) = c.item;
    world.players[1].position = Room1;
    world.players[1].torchLit = c.torchLit;
    world.players[2].position = c.otherHere ? Room1 : Room2;
    // The other player's torch burns in every case, including the dark ones with both in the room,
    // so only the viewer's own torch may make a difference.
    world.players[2].torchLit = true;
    if (c.tipHere) world.tips[3] = Room1;
    console::ClearScreen();
    // Passes 1 to tell a flag left alone from one set to 0 or -1.
    const std::int16_t flag = Draw(1, 1);
    switch (c.sight) {
      case Sight::Dark:
        EXPECT_TRUE(SlotShowsEntry(1, Slot::Item, 30, 25));
        EXPECT_TRUE(SlotShowsEntry(1, Slot::Fixture, 30, 25));
        // Covers the other half from the left edge of its item picture, 64 + 304 = 368, to the
        // right edge of its fixture picture: 136 pixels between the two pictures plus a width of
        // 69. Staying black means no meeting was drawn there.
        EXPECT_TRUE(AreaHasColour(368, 144, 69 + 136, 58, 0));
        EXPECT_EQ(flag, 1);
        break;
      case Sight::Item:
        EXPECT_TRUE(SlotShowsEntry(1, Slot::Item, c.item + 5, c.item));
        EXPECT_EQ(flag, 1);
        break;
      case Sight::Meeting:
        EXPECT_TRUE(SlotShows(1, Slot::Item, 2, "   Blanko is", "   hier !!!"));
        EXPECT_EQ(flag, -1);
        break;
    }
    // What was not seen is not used up: the item that would vanish in the light is still in the
    // dark room.
    EXPECT_EQ(ItemCell(Room1), c.item);
    // The walls are drawn in the dark as well; here the west wall of a closed room.
    EXPECT_EQ(CellCharacter(12, 20), console::Cp437("│")[0]);
  }
}

TEST_F(PlayerView, AMeetingIsDrawnOnBothHalves) {
  for (int viewer = 1; viewer <= 2; ++viewer) {
    SCOPED_TRACE(testing::Message() << "view of player " << viewer);
    console::ClearScreen();
    world.players[1].position = world.players[2].position = Room1;
    // An item that would vanish once seen. The meeting takes both slots, so it is not shown and
    // must still be in the room afterwards.
    ItemCell(Room1) = Boobytrap;
    EXPECT_EQ(Draw(viewer), -1);
    for (const Slot slot : {Slot::Item, Slot::Fixture}) {
      // Each half shows the opponent: picture 2 on player 1's half and picture 1 on player 2's,
      // whichever of them is the viewer.
      EXPECT_TRUE(SlotShows(1, slot, 2, "   Blanko is", "   hier !!!"));
      EXPECT_TRUE(SlotShows(2, slot, 1, "  Rowdell is", "   hier !!!"));
    }
    EXPECT_EQ(ItemCell(Room1), 32);
  }
}

TEST_F(PlayerView, PlayersMeetOnlyInTheSameRoomOfTheSameFloor) {
  // Each of these rooms differs from Room1 in just one coordinate, so leaving out any one of the
  // three comparisons would show up.
  for (const Position other : {Position{5, 5, 2}, Position{6, 5, 3}, Position{5, 6, 3}}) {
    SCOPED_TRACE(testing::Message() << "other player at " << other.x << "," << other.y << "," << other.floor);
    console::ClearScreen();
    world.players[2].position = other;
    EXPECT_EQ(Draw(1, 1), 1);
    EXPECT_TRUE(ShowsNothing(1));
    EXPECT_TRUE(AreaHasColour(368, 144, 69 + 136, 58, 0));
  }
}

TEST_F(PlayerView, ATipStandsInTheFixtureSlot) {
  // A tip takes the place of a fixture but leaves an item alone, because that has its own slot. It
  // counts only if column, row and floor all match, and two tips in one room look like one.
  const struct {
    const char* name;
    std::vector<Position> tips;
    std::int16_t item;
    bool tipShown;
  } cases[] = {
      {"one Tip", {Room1}, 0, true},
      {"two Tips", {Room1, Room2, Room1}, 0, true},
      {"a Tip in front of a fixture", {Room1}, 33, true},
      {"a Tip beside an item", {Room1}, 12, true},
      {"a Tip a floor higher", {{5, 5, 4}}, 0, false},
      {"a Tip next door", {{6, 5, 3}, {5, 4, 3}}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.tips = {};
    // Tips are numbered from 1, so the first one of a case goes to index 1; the line above has
    // cleared those of the previous case.
    for (std::size_t k = 0; k < c.tips.size(); ++k) world.tips[k + 1] = c.tips[k];
    ItemCell(Room1) = c.item;
    Draw(1);
    if (c.tipShown) {
      EXPECT_TRUE(SlotShows(1, Slot::Fixture, 18, "      Tip", Blank));
    } else {
      EXPECT_TRUE(SlotShows(1, Slot::Fixture, 4, Niets, Blank));
    }
    if (c.item == 12) {
      EXPECT_TRUE(SlotShowsEntry(1, Slot::Item, 17, 12));
    }
  }
}

TEST_F(PlayerView, ATipAtAMeetingCoversOnlyTheViewersOwnFixtureSlot) {
  for (int viewer = 1; viewer <= 2; ++viewer) {
    SCOPED_TRACE(testing::Message() << "view of player " << viewer);
    const int other = OtherPlayer(viewer);
    world.players[1].position = world.players[2].position = Room1;
    world.tips[6] = Room1;
    EXPECT_EQ(Draw(viewer), -1);
    EXPECT_TRUE(SlotShows(viewer, Slot::Fixture, 18, "      Tip", Blank));
    // The other half shows the viewer, so this number is the viewer's own. Only the viewer's half
    // gives its fixture slot up to the tip.
    const int seenByOther = other == 1 ? 2 : 1;
    EXPECT_TRUE(SlotShows(other, Slot::Fixture, seenByOther, other == 1 ? "   Blanko is" : "  Rowdell is",
                          "   hier !!!"));
  }
}

// Column and row are padded to two places and the whole ends in a fixed column: 26 for player 1
// and 63 for player 2. "17,20,4" has seven characters and so starts in column 20. The last case
// reads one cell more, from column 56, to see the blank in front.
TEST_F(PlayerView, CoordinatesJoinRightAlignedOnRow7) {
  const struct {
    int player;
    Position at;
    int firstColumn;
    std::string_view shown;
  } cases[] = {
      {1, {17, 20, 4}, 20, "17,20,4"},
      {2, {17, 20, 4}, 57, "17,20,4"},
      {1, {7, 12, 3}, 20, " 7,12,3"},
      {1, {7, 5, 3}, 20, " 7, 5,3"},
      {2, {1, 1, 1}, 56, "  1, 1,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " at " << c.at.x << "," << c.at.y << ","
                                    << c.at.floor);
    console::ClearScreen();
    world.players[c.player].position = c.at;
    Draw(c.player);
    EXPECT_EQ(BigCellText(7, c.firstColumn, static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST_F(PlayerView, AShorterPositionLeavesNoDigitOfALongerOne) {
  world.players[1].position = {17, 20, 4};
  Draw(1);
  // Draws again without clearing, so the shorter position has to blank out the old digits itself.
  world.players[1].position = {7, 5, 1};
  Draw(1);
  EXPECT_EQ(BigCellText(7, 19, 8), "  7, 5,1");
}

TEST_F(PlayerView, WallsShowClosedSidesGreyWhereTheElixirLetsThePlayerThrough) {
  // With the elixir a closed side turns from white, 15, to grey, 8, unless it is the outer wall:
  // west in column 1, east in column 17, north in row 1 and south in row 20. In the corner room
  // 17,1 this leaves east and north white and makes west and south grey. An open side is blank
  // with or without the elixir.
  const struct {
    const char* name;
    int player;
    Position at;
    std::int16_t flags;
    double elixirSince;
    std::array<int, 4> colours;  // west, east, north, south; 0 for an open side
  } cases[] = {
      {"a closed room", 1, Room1, 0, 0, {15, 15, 15, 15}},
      {"an open room", 1, Room1, AllOpen, 0, {0, 0, 0, 0}},
      {"open to the west", 1, Room1, OpenWest, 0, {0, 15, 15, 15}},
      {"open to the north and south", 1, Room1, OpenNorth | OpenSouth, 0, {15, 15, 0, 0}},
      {"the elixir in column 1", 1, {1, 5, 3}, 0, ElixirTaken, {15, 8, 8, 8}},
      {"the elixir in column 2", 1, {2, 5, 3}, 0, ElixirTaken, {8, 8, 8, 8}},
      {"the elixir in the north-east corner", 1, {17, 1, 3}, 0, ElixirTaken, {8, 15, 15, 8}},
      {"the elixir in row 20", 1, {9, 20, 3}, 0, ElixirTaken, {8, 8, 8, 15}},
      {"the elixir with open sides", 1, Room1, OpenNorth | OpenSouth, ElixirTaken, {8, 8, 0, 0}},
      {"a clock reading below 0 is no elixir", 1, Room1, 0, -1.0, {15, 15, 15, 15}},
      {"player 2, a closed room", 2, Room2, 0, 0, {15, 15, 15, 15}},
      {"player 2, the elixir in column 17", 2, {17, 5, 3}, OpenSouth, ElixirTaken, {8, 15, 8, 0}},
  };
  // Converted to the screen's code page, where each line character is one byte, so string lengths
  // count cells. Both strings must outlive the table below, which only refers to them.
  const std::string vertical = console::Cp437("│"), horizontal = console::Cp437("──");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawAlone(c.player, c.at, c.flags, c.elixirSince);
    const int offset = 38 * (c.player - 1);
    // In the order of the colours above, west, east, north, south, since one index runs through
    // both.
    const struct {
      int row, column;
      int length;
      const std::string& closed;
    } sides[] = {
        {12, 20 + offset, 1, vertical},
        {12, 23 + offset, 1, vertical},
        {11, 21 + offset, 2, horizontal},
        {13, 21 + offset, 2, horizontal},
    };
    for (int side = 0; side < 4; ++side) {
      SCOPED_TRACE(testing::Message() << "side " << "WENS"[side]);
      const auto& place = sides[side];
      const bool closed = c.colours[side] != 0;
      EXPECT_EQ(CellText(place.row, place.column, place.length), closed ? place.closed : std::string(place.length, ' '));
      // Checks each cell by itself, as the north and south walls are two cells wide.
      for (int k = 0; k < place.length; ++k) EXPECT_EQ(CellColour(place.row, place.column + k), c.colours[side]);
    }
    EXPECT_EQ(console::CurrentColour(), 15);
  }
}

TEST_F(PlayerView, TheStairSignShowsTheWaysOffTheFloorInTheSouthWallsColour) {
  // The arrow characters of code page 437 by number, as they are below the range of ordinary text.
  constexpr char Up = 24, Down = 25, UpDown = 18;
  // Without the elixir the cell's stair flags choose the sign. With it the floor does: only up
  // from floor 1, only down from floor 4, both ways in between, even if the flags say otherwise.
  // The colour is the one a closed south wall would have, so it turns white in row 20 under the
  // elixir and is still used when the south side is open.
  const struct {
    const char* name;
    int player;
    Position at;
    std::int16_t flags;
    double elixirSince;
    char sign;
    int colour;
  } cases[] = {
      {"no stairwell", 1, Room1, 0, 0, ' ', 0},
      {"stairs up", 1, Room1, StairsUp, 0, Up, 15},
      {"stairs down", 1, Room1, StairsDown, 0, Down, 15},
      {"stairs both ways", 1, Room1, StairsUp | StairsDown, 0, UpDown, 15},
      {"player 2, stairs up", 2, Room2, StairsUp | OpenSouth, 0, Up, 15},
      {"the elixir on floor 1", 1, {5, 5, 1}, 0, ElixirTaken, Up, 8},
      {"the elixir on floor 1 by both stairwells", 1, {5, 5, 1}, StairsUp | StairsDown, ElixirTaken, Up, 8},
      {"the elixir on floor 4", 1, {5, 5, 4}, 0, ElixirTaken, Down, 8},
      {"the elixir on floor 2", 1, {5, 5, 2}, 0, ElixirTaken, UpDown, 8},
      {"the elixir on floor 3 by stairs up", 1, {5, 5, 3}, StairsUp, ElixirTaken, UpDown, 8},
      {"the elixir in row 19", 1, {5, 19, 2}, 0, ElixirTaken, UpDown, 8},
      {"the elixir in row 20", 1, {5, 20, 2}, 0, ElixirTaken, UpDown, 15},
      {"player 2, the elixir in row 20", 2, {5, 20, 4}, OpenSouth, ElixirTaken, Down, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawAlone(c.player, c.at, c.flags, c.elixirSince);
    const int column = 24 + 38 * (c.player - 1);
    EXPECT_EQ(CellCharacter(12, column), c.sign);
    EXPECT_EQ(CellColour(12, column), c.colour);
  }
}

// A pixel rectangle, corners included.
struct Area {
  int left, top, right, bottom;
  Area Shifted(int dx) const { return {left + dx, top, right + dx, bottom}; }
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The places a view may draw in for a half: its slots, their name lines, the walls and the
// stair sign. The coordinates lie 37 columns apart, the rest 38.
std::vector<Area> ViewAreas(int half) {
  // The wall and slot areas move by 38 columns of 8 pixels, 304, and the coordinates by 37
  // columns, 296. Columns 19 to 26 are the pixels 18 * 8 = 144 to 26 * 8 - 1 = 207. The meeting
  // case picks entries by index, so their order matters.
  const int dx = 304 * (half - 1);
  return {
      Area{144, 96, 207, 112}.Shifted(296 * (half - 1)),  // coordinates, columns 19..26
      Area{64, 144, 132, 201}.Shifted(dx),                // ItemSlot picture
      Area{200, 144, 268, 201}.Shifted(dx),               // FixtureSlot picture
      Area{40, 208, 159, 240}.Shifted(dx),                // ItemSlot name lines
      Area{176, 208, 295, 240}.Shifted(dx),               // FixtureSlot name lines
      Area{152, 176, 159, 191}.Shifted(dx),               // west wall
      Area{176, 176, 191, 191}.Shifted(dx),               // east wall and StairSign
      Area{160, 160, 175, 175}.Shifted(dx),               // north wall
      Area{160, 192, 175, 207}.Shifted(dx),               // south wall
  };
}

TEST_F(PlayerView, TheViewDrawsOnlyInItsOwnPlacesOverTheGameScreen) {
  const struct {
    const char* name;
    int viewer;
    bool meeting;
  } cases[] = {
      {"player 1", 1, false},
      {"player 2", 2, false},
      {"a meeting", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.players[1].position = Room1;
    world.players[2].position = c.meeting ? Room1 : Room2;
    // Gives the viewer the elixir, a stairwell, an item and a tip at once, so that as many parts
    // of the view as possible get drawn.
    world.players[c.viewer].wallElixirSince = ElixirTaken;
    MazeCell(world.players[c.viewer].position) = StairsUp;
    ItemCell(world.players[c.viewer].position) = BabySnorveltje;
    world.tips[1] = world.players[c.viewer].position;
    DrawGameScreen();
    // A copy, because the view draws into the same buffer. It holds one byte per pixel, row after
    // row.
    const std::vector<std::uint8_t> before(console::Framebuffer(),
                                           console::Framebuffer() + console::ScreenWidth * console::ScreenHeight);
    Draw(c.viewer);
    std::vector<Area> allowed = ViewAreas(c.viewer);
    if (c.meeting) {
      const std::vector<Area> other = ViewAreas(OtherPlayer(c.viewer));
      // Entries 1 to 4 are the two pictures and their name lines. A meeting may draw those on the
      // other half, but not its coordinates, walls or stair sign.
      allowed.insert(allowed.end(), other.begin() + 1, other.begin() + 5);
    }
    int changedOutside = 0;
    for (int y = 0; y < console::ScreenHeight; ++y) {
      for (int x = 0; x < console::ScreenWidth; ++x) {
        if (console::PixelAt(x, y) == before[static_cast<std::size_t>(y) * console::ScreenWidth + x]) continue;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const Area& a) { return a.Holds(x, y); })) {
          // Reports only the first stray pixel, to keep the output short; the total is checked
          // after the loops.
          if (changedOutside++ == 0) ADD_FAILURE() << "pixel (" << x << "," << y << ") changed";
        }
      }
    }
    EXPECT_EQ(changedOutside, 0);
    // The figure stands in the room box between the walls, x 160 to 175 for player 1, and must
    // survive the view being drawn around it.
    EXPECT_TRUE(ShowsPicture(GameFigure(c.viewer), 160 + 304 * (c.viewer - 1), 176));
  }
}

}  // namespace
