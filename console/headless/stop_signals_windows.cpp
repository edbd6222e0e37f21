#include <windows.h>

#include <atomic>

#include "console/backend.h"
#include "console/headless/stop_signals.h"

namespace console {
namespace {

std::atomic<bool> stopSignalled{false};

// Windows calls this on a thread of its own for Ctrl+C, Ctrl+Break and the console window's
// close. The run ends at its next waiting point; for a close, Windows ends the process once
// this returns, so it waits a moment for the run's own end first.
BOOL WINAPI NoteStop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      stopSignalled = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
      stopSignalled = true;
      Sleep(2000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void CatchStopSignals() {
  stopSignalled = false;
  SetConsoleCtrlHandler(NoteStop, TRUE);
}

void EndIfStopSignalled() {
  if (stopSignalled) throw ProgramEnd{0};
}

}  // namespace console
