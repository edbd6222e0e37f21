/*
 * Resets, sets up and draws the world before starting play; the console must already be open.
 */
#include "bench/bench_game.h"

#include "console/console.h"
#include "game/game_loop.h"
#include "present/game_screen.h"
#include "present/picture_store.h"
#include "world/world.h"
#include "world/world_setup.h"

void StartBuiltInGame() {
  LoadPictures();
  world = World{};
  // The default options but the built-in building and items.
  world.options = DefaultOptions;
  world.options.randomItems = world.options.generateMaze = false;
  // Seeded before set-up, so every run draws the same numbers.
  console::SeedRandom(1);
  SetUpWorld();
  DrawGameScreen();
  StartGame();
}
