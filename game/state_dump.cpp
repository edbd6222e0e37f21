#include "game/state_dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "console/console.h"
#include "game/play_state.h"
#include "world/world.h"

namespace {

using json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, so 0.1f dumps as 0.1.
double DecimalOf(float value) {
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return std::strtod(text, nullptr);
}

// A clock reading to the microsecond, as the tone log writes it. The virtual clock adds up
// steps of 1 ms in binary, so its readings carry the sum's rounding (61.01899999994849 after
// 61,019 steps); the reading they stand for is the decimal, and that is what a dump shows.
double ReadingOf(double seconds) { return std::round(seconds * 1e6) / 1e6; }

json PositionArray(const Position& p) { return json::array({p.x, p.y, p.floor}); }

template <typename Grid>
json GridArray(const Grid& grid) {
  json floors = json::array();
  for (int f = 1; f <= Floors; ++f) {
    json rows = json::array();
    for (int y = 1; y <= Rows; ++y) {
      json row = json::array();
      for (int x = 1; x <= Columns; ++x) row.push_back(grid[f][y][x]);
      rows.push_back(std::move(row));
    }
    floors.push_back(std::move(rows));
  }
  return floors;
}

json PlayerObject(int p) {
  const Player& player = world.players[p];
  const PlayerStatus& status = play.status[p];
  json inventory = json::array();
  for (int slot = 1; slot <= InventorySlots; ++slot) inventory.push_back(player.inventory[slot]);
  return {{"x", player.position.x},
          {"y", player.position.y},
          {"floor", player.position.floor},
          {"lives", player.lives},
          {"inventory", inventory},
          {"torchLit", player.torchLit},
          {"wallElixirSince", ReadingOf(player.wallElixirSince)},
          {"inventoryMode", status.inventoryMode},
          {"selectedSlot", json::array({status.selectedColumn, status.selectedRow})},
          {"trapped", status.trapped},
          {"bagState", status.bagState},
          {"ownTrapdoor", status.ownTrapdoor},
          {"armourCount", status.armourCount},
          {"divingSuit", status.divingSuit}};
}

std::string LineText(const CatalogueLine& line) {
  // Lines that were never filled hold NULs; they read as blanks.
  std::string text(line.begin(), line.end());
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}

}  // namespace

std::string StateDumpJson() {
  const GameOptions& o = world.options;
  json tips = json::array();
  for (int t = 1; t <= TipCount; ++t) tips.push_back(PositionArray(world.tips[t]));
  json roamers = json::array();
  for (int r = 1; r <= RoamerCount; ++r) {
    const Roamer& roamer = world.roamers[r];
    roamers.push_back({roamer.position.x, roamer.position.y, roamer.position.floor, roamer.heading});
  }
  json catalogue = json::array();
  for (const auto& lines : world.catalogue) catalogue.push_back({LineText(lines[0]), LineText(lines[1])});

  json dump = {
      {"clock", ReadingOf(console::ClockSeconds())},
      {"screen", std::string(shownScreen)},
      {"options",
       {{"turnChance", DecimalOf(o.turnChance)},
        {"roamerStepSeconds", DecimalOf(o.roamerStepSeconds)},
        {"tipStepSeconds", DecimalOf(o.tipStepSeconds)},
        {"randomItems", o.randomItems},
        {"generateMaze", o.generateMaze},
        {"avoidDeadEnds", o.avoidDeadEnds},
        {"passageChance", DecimalOf(o.passageChance)},
        {"stairChance", DecimalOf(o.stairChance)},
        {"darkChance", DecimalOf(o.darkChance)}}},
      {"maze", GridArray(world.maze)},
      {"items", GridArray(world.items)},
      {"players", json::array({PlayerObject(1), PlayerObject(2)})},
      {"tips", tips},
      {"roamers", roamers},
      {"catalogue", catalogue},
      {"meetingFlag", play.meetingFlag},
  };
  return dump.dump();
}
