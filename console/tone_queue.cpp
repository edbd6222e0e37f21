#include <algorithm>
#include <cmath>
#include <deque>

#include "console/console_state.h"

namespace console {
namespace {

// When each queued tone ends, on the console clock.
std::deque<double> toneEnds;
// The program polled the keyboard since the last tone.
bool polledSinceTone = true;
// Where the last tone queued ends, after it has been dropped from toneEnds too.
double lastToneEnd = -1e300;
// A backend that queues ahead plays on a real clock, from which the program may come back a
// little late on a busy machine; a tone it queues less than this after the last one ended
// follows that one without a gap, so sounds that come one after the other (the closing
// screen's sweeps) join, and the program's later waits do not drift.
constexpr double JoinedSeconds = 0.05;

void DropFinished(double now) {
  while (!toneEnds.empty() && toneEnds.front() <= now) toneEnds.pop_front();
}

}  // namespace

namespace detail {
double owedUntil = NothingOwed;

void ResetTones() {
  toneEnds.clear();
  lastToneEnd = -1e300;
  polledSinceTone = true;
  owedUntil = NothingOwed;
}
void NoteKeyPoll() { polledSinceTone = true; }

void PayOwedWait() {
  const double until = owedUntil;
  owedUntil = NothingOwed;
  if (until == NothingOwed) return;
  Backend& current = CurrentBackend();
  while (current.Now() < until) current.WaitUntil(until);
  DropFinished(current.Now());
}
}  // namespace detail

void Tone(double frequency, double ticks) {
  if (!(frequency >= 37 && frequency <= 32767) || !(ticks >= 0 && ticks <= 65535)) IllegalFunctionCall();
  Backend& backend = CurrentBackend();
  double now = backend.Now();
  DropFinished(now);
  // Network play mirrors every wait to its guests as it comes: there the program waits at
  // each tone.
  const double ahead = detail::remote == nullptr ? backend.QueueAhead() : 0;
  if (ahead > 0 && toneEnds.size() >= 2) {
    // The program would wait here until no more than one tone is left to sound.
    detail::owedUntil = std::max(detail::owedUntil, toneEnds[toneEnds.size() - 2]);
    if (toneEnds.back() - now > ahead) {
      detail::PayOwedWait();
      now = backend.Now();
    }
  }
  while (toneEnds.size() >= 2 && !(ahead > 0)) {
    if (detail::remote != nullptr) detail::remote->AtWaitingPoint();
    backend.WaitUntil(toneEnds.front());
    now = backend.Now();
    DropFinished(now);
  }
  const double seconds = ticks / TicksPerSecond;
  double start = toneEnds.empty() ? now : std::max(now, toneEnds.back());
  if (ahead > 0 && start > lastToneEnd && start - lastToneEnd < JoinedSeconds) start = lastToneEnd;
  lastToneEnd = start + seconds;
  toneEnds.push_back(start + seconds);
  if (detail::remote != nullptr) detail::remote->ToneQueued(start, frequency, ticks, polledSinceTone);
  backend.QueueTone(start, frequency, ticks, polledSinceTone);
  polledSinceTone = false;
}

double ClockSeconds() {
  detail::PayOwedWait();
  return CurrentBackend().Now();
}

}  // namespace console
