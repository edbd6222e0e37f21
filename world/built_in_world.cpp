/*
 * Copies single entries out of the constant tables, turning rooms and slots counted from 1 into
 * table indexes counted from 0.
 */
#include "world/built_in_world.h"

#include <string_view>

#include "world/built_in_tables.h"

namespace {

consteval bool EveryItemTextFillsItsLine() {
  for (const auto& entry : BuiltInItemTexts) {
    for (std::string_view line : entry) {
      if (line.size() != CatalogueLineLength) return false;
    }
  }
  return true;
}
// Checked while compiling, because BuiltInItemText copies a whole line of characters without
// looking at the text's length.
static_assert(EveryItemTextFillsItsLine(), "an item text is not a whole catalogue line");

}  // namespace

Position BuiltInRoamerStart(int slot) {
  // Slot 40 reads row 39; slot 0 would read before the table.
  const std::int16_t* start = BuiltInRoamerStarts[slot - 1];
  return {start[0], start[1], start[2]};
}

std::int16_t BuiltInMazeCell(const Position& room) {
  return BuiltInMaze[room.floor - 1][room.y - 1][room.x - 1];
}

std::int16_t BuiltInItem(const Position& room) {
  return BuiltInItems[room.floor - 1][room.y - 1][room.x - 1];
}

CatalogueLine BuiltInItemText(int itemId, int line) {
  const std::string_view text = BuiltInItemTexts[itemId][line];
  CatalogueLine shown;
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = text[i];
  return shown;
}
