#include <cmath>
#include <deque>

#include "console/console_state.h"

namespace console {
namespace {

// When each queued tone ends, on the console clock.
std::deque<double> toneEnds;
// The program polled the keyboard since the last tone.
bool polledSinceTone = true;

void DropFinished(double now) {
  while (!toneEnds.empty() && toneEnds.front() <= now) toneEnds.pop_front();
}

}  // namespace

namespace detail {
void ResetTones() {
  toneEnds.clear();
  polledSinceTone = true;
}
void NoteKeyPoll() { polledSinceTone = true; }
}  // namespace detail

void Tone(double frequency, double ticks) {
  if (!(frequency >= 37 && frequency <= 32767) || !(ticks >= 0 && ticks <= 65535)) IllegalFunctionCall();
  Backend& backend = CurrentBackend();
  double now = backend.Now();
  DropFinished(now);
  while (toneEnds.size() >= 2) {
    if (detail::remote != nullptr) detail::remote->AtWaitingPoint();
    backend.WaitUntil(toneEnds.front());
    now = backend.Now();
    DropFinished(now);
  }
  const double seconds = ticks / TicksPerSecond;
  const double start = toneEnds.empty() ? now : std::max(now, toneEnds.back());
  toneEnds.push_back(start + seconds);
  if (detail::remote != nullptr) detail::remote->ToneQueued(start, frequency, ticks, polledSinceTone);
  backend.QueueTone(start, frequency, ticks, polledSinceTone);
  polledSinceTone = false;
}

double ClockSeconds() { return CurrentBackend().Now(); }

}  // namespace console
