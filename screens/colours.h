// The colours of the standard PC palette that the introduction screens use.
#pragma once

constexpr int Black = 0;
constexpr int Green = 2;
constexpr int Red = 4;
constexpr int DarkGrey = 8;
constexpr int LightRed = 12;
constexpr int Yellow = 14;
constexpr int White = 15;
