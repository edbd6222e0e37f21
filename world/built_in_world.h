// The program's own building: Roamer start rooms, a stored maze, a stored item layout and
// the item names, held as comma-separated text lines and read front to back by one cursor.
#pragma once

#include <string>

// The next value of the built-in data as a number; a field of blanks reads as 0.
int NextBuiltInNumber();
// The next value as a text, blank-padded (or cut) to 15 characters.
std::string NextBuiltInText();
// Back to the first value.
void ResetBuiltInCursor();
// How many values the cursor has consumed since the last reset.
int BuiltInValuesRead();
