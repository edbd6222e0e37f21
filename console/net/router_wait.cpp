#include "console/net/router_wait.h"

#include <algorithm>

#include "console/net/socket_calls.h"

namespace console::net {
namespace {

// Milliseconds left until `until`, rounded up so a wait never ends just before its moment
// and spins on the last fraction.
int MillisecondsLeft(RouterClock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - RouterClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

}  // namespace

StopSignal::StopSignal() : wake_(std::make_unique<WakeSocket>()) {}

StopSignal::~StopSignal() = default;

int StopSignal::Descriptor() const { return wake_->Descriptor(); }

void StopSignal::Raise() {
  raised_.store(true);
  // Never drained, so every later wait sees the stop too.
  wake_->Raise();
}

Waiting Within(double seconds, const Waiting& outer) {
  const auto mine = RouterClock::now() + std::chrono::duration_cast<RouterClock::duration>(
                                            std::chrono::duration<double>(seconds));
  return Waiting{std::min(mine, outer.until), outer.stop};
}

Awaited AwaitSocket(int socket, short events, const Waiting& waiting) {
  for (;;) {
    if (waiting.stop != nullptr && waiting.stop->Raised()) return Awaited::Stopped;
    const int left = MillisecondsLeft(waiting.until);
    if (left == 0) return Awaited::Late;
    const int stop = waiting.stop != nullptr ? waiting.stop->Descriptor() : -1;
    // Without its pipe (none could be made) a stop is seen by looking often.
    const int most = waiting.stop != nullptr && stop < 0 ? 100 : left;
    pollfd waits[2] = {{static_cast<decltype(pollfd::fd)>(socket), events, 0},
                       {static_cast<decltype(pollfd::fd)>(stop), POLLIN, 0}};
    const int ready = PollSockets(waits, 2, std::min(left, most));
    if (ready < 0 && LastSocketFault() != SocketFault::WouldBlock) return Awaited::Late;
    if (waits[1].revents != 0) return Awaited::Stopped;
    if (waits[0].revents != 0) return Awaited::Ready;
  }
}

bool AwaitStop(const Waiting& waiting) { return AwaitSocket(-1, 0, waiting) == Awaited::Stopped; }

RouterSocket::RouterSocket(int type) : socket_(OpenSocket(type)) {}

RouterSocket::~RouterSocket() {
  if (socket_ >= 0) CloseSocket(socket_);
}

}  // namespace console::net
