// Text in the game's own bitmap font: one 8 x 16 glyph per text cell, drawn one pixel below
// the top of the cell, A to Z, 0 to 9 and . , ! ? : after upper-casing a..z; any other
// character draws the blank glyph, except "-", printed as a plain character in light red
// (which stays set, and the cursor stands behind it), and character 255, drawn as nothing.
#pragma once

#include <string_view>

#include "console/colours.h"

// The colour the game prints its texts in. A drawing that needs another colour sets this one
// again when it is done, so what is printed next comes out in it.
constexpr int TextColour = console::White;

constexpr int LeftAligned = 1;    // the text starts in the cursor's column
constexpr int RightAligned = -1;  // the text ends in the column before the cursor's

// Any other mode stops the run with "Illegal function call".
void PrintBig(int mode, std::string_view text);
