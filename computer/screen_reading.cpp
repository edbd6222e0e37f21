/*
 * Reads the game back from the framebuffer. LearnPictures hashes the loaded pictures and glyphs
 * into knownPictures, and ReadScreen hashes regions of the screen and looks them up there, so
 * LearnPictures must run first, and again when other pictures are loaded. Walls, stair arrows and
 * status letters are tested pixel by pixel instead. ReadRoom and ReadStatus serve both halves of
 * the screen; the inventory is read for the asking player alone.
 */
#include "computer/screen_reading.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "console/font8x16.h"
#include "present/picture_store.h"
#include "present/screen_places.h"
#include "world/item_ids.h"

namespace {

// Text rows and columns count from 1, so row 2, column 3 has its top-left pixel at x = 8 * 2 = 16,
// y = 16 * 1 = 16.
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr int FrameColour = console::LightGreen;  // the inventory's selection frame
constexpr int GreyWallColour = console::DarkGrey;
constexpr unsigned char VerticalWall = 179;  // "│"
constexpr unsigned char HorizontalWall = 196;  // "─"
constexpr unsigned char UpArrow = 24, DownArrow = 25, UpDownArrow = 18;

// Pictures are told apart by a hash of their pixels, each size by itself.
std::uint64_t RegionHash(int x, int y, int width, int height) {
  // FNV-1a over the colour numbers, row by row, wrapping at 64 bits. The bounds are not checked
  // here, so the region must lie within the screen.
  std::uint64_t hash = 1469598103934665603ull;
  const std::uint8_t* pixels = console::Framebuffer();
  for (int row = y; row < y + height; ++row) {
    const std::uint8_t* line = pixels + row * console::ScreenWidth + x;
    for (int column = 0; column < width; ++column) hash = (hash ^ line[column]) * 1099511628211ull;
  }
  return hash;
}

// Must stay step for step the same as RegionHash, or no learnt picture would match its pixels on
// the screen.
std::uint64_t ColoursHash(const std::vector<std::uint8_t>& colours) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const std::uint8_t c : colours) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

struct SizedPictures {
  int width = 0;
  int height = 0;
  std::unordered_map<std::uint64_t, int> slotOfHash;
};

// The pictures of a bank by size, for the bank as loaded now.
template <typename Bank>
std::vector<SizedPictures> IndexOf(const Bank& bank, int first) {
  std::vector<SizedPictures> sizes;
  for (int n = first; n < static_cast<int>(bank.bytes.size()); ++n) {
    if (!bank.filled[n]) continue;
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    if (!console::DecodePicture(bank.bytes[n].data(), bank.bytes[n].size(), width, height, colours)) continue;
    // Points into sizes, which may move its elements when it grows, so the pointer is looked up
    // afresh for each picture.
    SizedPictures* group = nullptr;
    for (SizedPictures& s : sizes) {
      if (s.width == width && s.height == height) group = &s;
    }
    if (group == nullptr) group = &sizes.emplace_back(SizedPictures{width, height, {}});
    // emplace keeps the entry already there: of two identical pictures, the lower slot number is
    // the one reported.
    group->slotOfHash.emplace(ColoursHash(colours), n);
  }
  return sizes;
}

struct PictureIndex {
  std::vector<SizedPictures> pictureSizes;
  std::unordered_map<std::uint64_t, int> glyphOfHash;
};

PictureIndex knownPictures;

const PictureIndex& Index() { return knownPictures; }

// The picture whose top-left corner stands at (x, y): the largest that matches, 0 for none.
int PictureAt(int x, int y) {
  int found = 0, area = 0;
  for (const SizedPictures& size : Index().pictureSizes) {
    if (x + size.width > console::ScreenWidth || y + size.height > console::ScreenHeight) continue;
    // Sizes that cannot beat the match so far are not even hashed. After a 16 x 16 match (256
    // pixels) an 8 x 32 picture is passed over, so between equal areas the first found stays.
    if (size.width * size.height <= area) continue;
    const auto match = size.slotOfHash.find(RegionHash(x, y, size.width, size.height));
    if (match != size.slotOfHash.end()) {
      found = match->second;
      area = size.width * size.height;
    }
  }
  return found;
}

// The ItemId a slot's picture shows, or Unread.
int ItemShownAt(int x, int y) {
  const int picture = PictureAt(x, y);
  // Tested before the item range so that the picture of an empty slot reads as Nothing, a known
  // fact, and not as Unread.
  if (picture == EmptyFixturePicture) return Nothing;
  if (picture >= ItemPicture(0)) return picture - ItemPicture(0);
  return Unread;
}

// The character of the bitmap font in a text cell ('\0' when it is none of them); a glyph
// stands one pixel below the top of its cell.
char GlyphCharacterAt(int row, int column) {
  const auto& glyphs = Index().glyphOfHash;
  const auto match = glyphs.find(RegionHash(CellWidth * (column - 1), CellHeight * (row - 1) + 1, GlyphWidth, GlyphHeight));
  if (match == glyphs.end()) return '\0';
  const int glyph = match->second;
  if (glyph == BlankGlyph) return ' ';
  if (glyph >= FirstDigitGlyph && glyph < FirstDigitGlyph + 10) return static_cast<char>('0' + glyph - FirstDigitGlyph);
  // The letters stand before the digits in the bank, which is why FirstDigitGlyph is their upper
  // bound; the third letter slot gives 'C'.
  if (glyph >= FirstLetterGlyph && glyph < FirstDigitGlyph) return static_cast<char>('A' + glyph - FirstLetterGlyph);
  if (glyph >= FirstMarkGlyph) return GlyphMarks[glyph - FirstMarkGlyph];
  return '\0';
}

// A number the game printed right-aligned before `endColumn`; false when none stands there.
bool NumberBefore(int row, int endColumn, int& value) {
  // Reads leftwards from the column before endColumn: for "12" the 2 adds 2 * 1, then the 1 adds 1
  // * 10. The first cell that is no digit ends the number, and value is 0 if that is the very
  // first cell.
  value = 0;
  int scale = 1, digits = 0;
  for (int column = endColumn - 1; column >= 1; --column) {
    const char c = GlyphCharacterAt(row, column);
    if (c < '0' || c > '9') break;
    value += (c - '0') * scale;
    scale *= 10;
    ++digits;
  }
  return digits > 0;
}

bool CellBlank(int row, int column) {
  for (int y = CellHeight * (row - 1); y < CellHeight * row; ++y) {
    for (int x = CellWidth * (column - 1); x < CellWidth * column; ++x) {
      if (console::PixelAt(x, y) != 0) return false;
    }
  }
  return true;
}

// Whether a text cell shows this character of the console's font, in whatever colour.
bool CellShows(int row, int column, unsigned char character) {
  // The match is exact: lit pixels must be lit and the others colour 0. Bit 7 of a font line is
  // the leftmost pixel, so a line of 0x80 lights only that one.
  for (int line = 0; line < CellHeight; ++line) {
    const int y = CellHeight * (row - 1) + line;
    for (int bit = 0; bit < CellWidth; ++bit) {
      const bool lit = console::PixelAt(CellWidth * (column - 1) + bit, y) != 0;
      if (lit != (((console::Font8x16[character][line] >> (7 - bit)) & 1) != 0)) return false;
    }
  }
  return true;
}

// The colour of the first lit pixel of a cell.
int CellColour(int row, int column) {
  for (int y = CellHeight * (row - 1); y < CellHeight * row; ++y) {
    for (int x = CellWidth * (column - 1); x < CellWidth * column; ++x) {
      if (console::PixelAt(x, y) != 0) return console::PixelAt(x, y);
    }
  }
  // A blank cell gives 0, which can't be taken for the grey of the elixir.
  return 0;
}

RoomSight ReadRoom(int player) {
  RoomSight sight;
  int x = 0, y = 0, floor = 0;
  // x and y stand before their commas.
  sight.read = NumberBefore(CoordinatesRow, XEndColumn(player) - 1, x) &&
               NumberBefore(CoordinatesRow, YEndColumn(player) - 1, y) &&
               NumberBefore(CoordinatesRow, FloorEndColumn(player), floor) && x >= 1 && x <= Columns &&
               y >= 1 && y <= Rows && floor >= 1 && floor <= Floors;
  // When a coordinate is missing or out of range, room keeps its default, yet the walls and slots
  // below are still filled in; look at read before using room.
  if (sight.read) sight.room = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(floor)};
  // An open passage is a wall cell without a single lit pixel; anything drawn there counts as a
  // closed wall.
  if (CellBlank(RoomBoxMiddleRow, WestWallColumn(player))) sight.passages |= OpenWest;
  if (CellBlank(RoomBoxMiddleRow, EastWallColumn(player))) sight.passages |= OpenEast;
  if (CellBlank(RoomBoxNorthRow, NorthSouthWallColumn(player))) sight.passages |= OpenNorth;
  if (CellBlank(RoomBoxSouthRow, NorthSouthWallColumn(player))) sight.passages |= OpenSouth;
  const int sign = StairSignColumn(player);
  // When none of the three arrows matches, stairs stays 0, which means no sign was recognised.
  if (CellShows(RoomBoxMiddleRow, sign, UpArrow)) sight.stairs = StairsUp;
  if (CellShows(RoomBoxMiddleRow, sign, DownArrow)) sight.stairs = StairsDown;
  if (CellShows(RoomBoxMiddleRow, sign, UpDownArrow)) sight.stairs = StairsUp | StairsDown;
  // The elixir greys every closed inner wall and the sign beside the south wall.
  for (const auto& [row, column] : {std::pair{RoomBoxMiddleRow, WestWallColumn(player)},
                                   {RoomBoxMiddleRow, EastWallColumn(player)},
                                   {RoomBoxNorthRow, NorthSouthWallColumn(player)},
                                   {RoomBoxSouthRow, NorthSouthWallColumn(player)},
                                   {RoomBoxMiddleRow, sign}}) {
    if (CellColour(row, column) == GreyWallColour) sight.greyWalls = true;
  }
  const int item = ItemShownAt(ItemSlotX(player), RoomSlotY);
  const int fixture = ItemShownAt(FixtureSlotX(player), RoomSlotY);
  const int otherPortrait = player == 1 ? BlankoPortrait : RowdellPortrait;
  // At a meeting the other player's portrait takes the place of the item, so player 1's half is
  // searched for Blanko and player 2's for Rowdell.
  sight.meeting = PictureAt(ItemSlotX(player), RoomSlotY) == otherPortrait;
  sight.dark = item == DarkRoomShown;
  // What lies in the room is hidden by the portrait or the darkness. Unread says so, where Nothing
  // would claim that the slot is empty.
  sight.item = sight.meeting || sight.dark ? Unread : item;
  // During a meeting the fixture slot is believed only when it shows a Tip.
  sight.fixture = sight.meeting && fixture != TipShown ? Unread : fixture;
  if (sight.dark) sight.fixture = Unread;
  return sight;
}

StatusSight ReadStatus(int player) {
  StatusSight status;
  // The results of NumberBefore are ignored here, so a counter that can't be read comes out as 0,
  // just like a real 0.
  NumberBefore(StatusRow, LivesEndColumn(player), status.lives);
  NumberBefore(ArmourRow, ArmourEndColumn(player), status.armour);
  // Any lit pixel in a letter's cell sets its flag; which letter stands there is not checked.
  status.trapped = !CellBlank(StatusRow, TrappedColumn(player));
  status.bagLetter = !CellBlank(StatusRow, BagColumn(player));
  status.elixir = !CellBlank(StatusRow, ElixirColumn(player));
  status.divingSuit = !CellBlank(StatusRow, DivingSuitColumn(player));
  status.torchLit = !CellBlank(StatusRow, TorchColumn(player));
  // The first letter alone decides, so another message starting with a B in this column would
  // count too.
  status.bagMessage = GlyphCharacterAt(MessageRow, MessageColumn(player)) == 'B';
  return status;
}

}  // namespace

void LearnPictures() {
  // Starts at slot 1 because PictureAt returns 0 for no match. Glyphs may start at 0, since their
  // lookup tells a miss by end().
  knownPictures.pictureSizes = IndexOf(pictures.pictureBank, 1);
  knownPictures.glyphOfHash.clear();
  for (const SizedPictures& glyphs : IndexOf(pictures.glyphBank, 0)) {
    // Only glyphs of the standard size are kept, as GlyphCharacterAt hashes no other; without any,
    // the cleared map makes all characters unreadable.
    if (glyphs.width == GlyphWidth && glyphs.height == GlyphHeight) knownPictures.glyphOfHash = glyphs.slotOfHash;
  }
}

Sight ReadScreen(int player) {
  Sight sight;
  // The arrays are indexed by player number, so element 0 keeps its defaults.
  for (int p = 1; p <= 2; ++p) {
    sight.rooms[p] = ReadRoom(p);
    sight.status[p] = ReadStatus(p);
  }
  for (int slot = 1; slot <= InventorySlots; ++slot) {
    const int x = InventorySlotX(player, slot), y = InventorySlotY(slot);
    sight.inventory[slot] = ItemShownAt(x, y);
    // The frame is recognised by the one pixel diagonally outside the picture's top-left corner.
    if (console::PixelAt(x - 1, y - 1) == FrameColour) sight.frameSlot = slot;
  }
  return sight;
}
