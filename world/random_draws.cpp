#include "world/random_draws.h"

#include "console/console.h"

int WholeDraw(int n) {
  // In double the product is exact, so a value just below k / n never rounds up to k.
  return static_cast<int>(static_cast<double>(console::Random()) * n);
}

Position RandomRoom() {
  Position room;
  room.x = static_cast<std::int16_t>(WholeDraw(Columns) + 1);
  room.y = static_cast<std::int16_t>(WholeDraw(Rows) + 1);
  room.floor = static_cast<std::int16_t>(WholeDraw(Floors) + 1);
  return room;
}
