// The computer knows only what the screen shows: the rooms neither half has shown may hold
// anything, and it presses the same keys at the same moments.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "computer/computer_player.h"
#include "console/console.h"
#include "console/gamepad.h"
#include "game/game_loop.h"
#include "game/play_state.h"
#include "game/player_actions.h"
#include "present/game_screen.h"
#include "support/headless.h"
#include "world/item_ids.h"
#include "world/world.h"
#include "world/world_setup.h"

namespace {

constexpr double Seed = 11;
constexpr double PlaySeconds = 40;

// What the computer's player did, pass by pass: where it stood and what it held.
using Step = std::tuple<double, int, int, int, bool, int, int, std::array<std::int16_t, InventorySlots + 1>>;

struct Game {
  std::vector<Step> steps;
  std::set<std::tuple<int, int, int>> shown;  // every room either half showed
};

// A generated building of a seeded run, with `change` made to it before play, and the
// computer playing player 2 while player 1 stands still.
Game PlayGame(const std::function<void()>& change) {
  HeadlessConsole headless;
  LoadGamePictures();
  world = World{};
  play = PlayState{};
  world.options = DefaultOptions;
  console::SeedRandom(Seed);
  SetUpWorld();
  change();
  console::SetGameKeys(KeyTableAsData());
  console::SetPadMode(console::PadMode::Play);
  console::RunSettings settings;
  settings.computer[2] = console::ComputerLevel::Hard;
  StartComputerPlayers(settings, Seed);
  DrawGameScreen();
  StartGame();
  Game game;
  while (console::ClockSeconds() < PlaySeconds && RunGamePass()) {
    const Player& p = world.players[2];
    const PlayerStatus& status = play.status[2];
    const Step step{console::ClockSeconds(), p.position.x, p.position.y, p.position.floor, status.inventoryMode,
                    status.selectedColumn, status.selectedRow, p.inventory};
    if (game.steps.empty() || std::get<1>(game.steps.back()) != p.position.x ||
        std::get<2>(game.steps.back()) != p.position.y || std::get<3>(game.steps.back()) != p.position.floor ||
        std::get<4>(game.steps.back()) != status.inventoryMode || std::get<5>(game.steps.back()) != status.selectedColumn ||
        std::get<6>(game.steps.back()) != status.selectedRow || std::get<7>(game.steps.back()) != p.inventory) {
      game.steps.push_back(step);
    }
    for (int player = 1; player <= 2; ++player) {
      const Position& at = world.players[player].position;
      game.shown.emplace(at.x, at.y, at.floor);
    }
  }
  StopComputerPlayers();
  return game;
}

TEST(UnseenRooms, ChangeNoKey) {
  const Game first = PlayGame([] {});
  ASSERT_GT(first.steps.size(), 20u) << "the computer hardly played";
  // Every room never shown that holds an item holds one the computer would go far for, and
  // turns dark or lit. Rooms that the Roamers clear (a Valdeur, a Moller, an armed booby
  // trap) are left alone, and no room is emptied or filled, so the supply drop's draws for
  // empty rooms and every Roamer and Tip step fall as before.
  const auto changeUnseen = [&] {
    int changed = 0;
    for (int floor = 1; floor <= Floors; ++floor) {
      for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Columns; ++x) {
          std::int16_t& item = world.items[floor][y][x];
          if (first.shown.contains({x, y, floor}) || item == Nothing || item == Valdeur || item == Moller ||
              item == Boobytrap) {
            continue;
          }
          item = item == Schild ? Lasergeweer : Schild;
          world.maze[floor][y][x] = static_cast<std::int16_t>(world.maze[floor][y][x] ^ Dark);
          ++changed;
        }
      }
    }
    return changed;
  };
  int changed = 0;
  const Game second = PlayGame([&] { changed = changeUnseen(); });
  ASSERT_GT(changed, 50);
  EXPECT_EQ(first.steps, second.steps);
}

}  // namespace
