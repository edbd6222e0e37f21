// The block-letter texts of the title screen, made of full, half-height and half-width
// blocks of code page 437.
#pragma once

// SNORVELS in letters five text rows high, from the cursor's row in column 1; the cursor
// ends one row below the logo.
void PrintLogo();
// THE LONG CHASE in letters two rows high, black in white blocks, from the cursor's row;
// the cursor ends one row below it.
void PrintSubtitle();
