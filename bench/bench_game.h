// The game screen of the built-in building with the default timers, as a game starts: the
// same every run, for benchmarks that play or mirror it.
#pragma once

void StartBuiltInGame();
