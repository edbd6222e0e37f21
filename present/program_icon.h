// The program's icon: the small figure of BLANKO, the snorvel, enlarged pixel for pixel.
// The installed icon files (made by the picture tool from the art) and the window's icon
// (made from the loaded picture files) both come from this figure.
#pragma once

#include "present/picture_names.h"

constexpr int IconFigure = BlankoFigure;  // FigureBank slot and art figure number
constexpr int WindowIconScale = 4;        // 16 x 16 becomes 64 x 64

// Puts the loaded icon figure on the window; nothing when the figure slot is empty.
void ShowWindowIcon();
