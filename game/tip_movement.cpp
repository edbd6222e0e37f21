#include "game/tip_movement.h"

#include "present/player_view.h"
#include "world/random_draws.h"
#include "world/world.h"

namespace {

// r = 0..9: two chances in ten for each of the four sides, one for each stairwell.
constexpr std::int16_t TipDirections[10] = {North, North, South, South, West, West, East, East, Down, Up};

}  // namespace

void MoveTips() {
  // The views drawn here report meetings into a flag of their own, which nobody reads.
  std::int16_t meetingFlag = 0;
  for (int t = 1; t <= TipCount; ++t) {
    Position& tip = world.tips[t];
    if (!TipInBuilding(tip)) continue;
    const std::int16_t direction = TipDirections[WholeDraw(10)];
    if (CanStep(tip, direction)) tip = Stepped(tip, direction);
    if (tip == world.players[1].position) DrawPlayerView(1, meetingFlag);
    if (tip == world.players[2].position) DrawPlayerView(2, meetingFlag);
  }
}
