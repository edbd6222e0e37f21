// SIGINT and SIGTERM (on Windows Ctrl+C, Ctrl+Break and the console window's close) end a
// headless run as the game ends it, with status 0: the handler only notes the signal, and
// the run ends at its next waiting point (a key poll or a tone wait), where the console can
// unwind cleanly. The window needs none of this: SDL turns both
// signals into the window's close.
#pragma once

namespace console {

// Installs the handlers. A signal that the parent process set to be ignored stays ignored.
void CatchStopSignals();
// Ends the run (ProgramEnd with status 0) once one of the signals has arrived.
void EndIfStopSignalled();

}  // namespace console
