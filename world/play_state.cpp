/*
 * Defines the shared play state and the shown screen, first "title".
 */
#include "world/play_state.h"

PlayState play;
std::string_view shownScreen = "title";
