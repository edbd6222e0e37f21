#include "console/headless/stop_signals.h"

#include <signal.h>

#include <csignal>

#include "console/backend.h"

namespace console {
namespace {

volatile std::sig_atomic_t stopSignalled = 0;

void NoteStopSignal(int) { stopSignalled = 1; }

void Catch(int signalNumber) {
  struct sigaction previous {};
  if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes in progress (the script, a screenshot) finish; the run ends after.
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void CatchStopSignals() {
  stopSignalled = 0;
  Catch(SIGINT);
  Catch(SIGTERM);
}

void EndIfStopSignalled() {
  if (stopSignalled != 0) throw ProgramEnd{0};
}

}  // namespace console
