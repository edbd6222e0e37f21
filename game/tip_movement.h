// The Tips' wandering: one random step for every Tip still in the building.
#pragma once

// Redraws the view of a player in whose room a Tip stands after its step.
void MoveTips();
