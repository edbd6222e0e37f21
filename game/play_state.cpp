/*
 * Holds the loop's global state and reduces each player's part to status-line marks; bagState -1
 * and 1 both count as bagged.
 */
#include "game/play_state.h"

PlayState play;
std::string_view shownScreen = "title";

StatusMarks StatusMarksOf(int player) {
  const PlayerStatus& status = play.status[player];
  return {status.armourCount, status.trapped, status.bagState != 0, status.divingSuit};
}

void RefreshStatusLineOfPlay() { RefreshStatusLine(StatusMarksOf(1), StatusMarksOf(2)); }
