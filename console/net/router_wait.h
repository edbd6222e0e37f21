// How the router's thread waits on the network: every wait has a moment at which it gives
// up, and the host's ending cuts it short, so no router, however slow, holds the host.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace console::net {

class WakeSocket;
using RouterClock = std::chrono::steady_clock;

// The host's ending, as something a wait on a socket also sleeps on.
class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;
  void Raise();
  bool Raised() const { return raised_.load(); }
  // Readable once raised.
  int Descriptor() const;

 private:
  std::unique_ptr<WakeSocket> wake_;
  std::atomic<bool> raised_{false};
};

// What bounds a wait: the moment it gives up, and a stop that ends it sooner (none for the
// questions the host still asks while it ends, which have a moment of their own).
struct Waiting {
  RouterClock::time_point until;
  const StopSignal* stop = nullptr;
};

// `seconds` from now, but no later than `outer` gives up and stopped by the same stop.
Waiting Within(double seconds, const Waiting& outer);

// A non-blocking IPv4 socket of the router's thread (`type`: SOCK_DGRAM or SOCK_STREAM), closed
// however its use ends; below 0 when none could be had.
class RouterSocket {
 public:
  explicit RouterSocket(int type);
  ~RouterSocket();
  RouterSocket(const RouterSocket&) = delete;
  RouterSocket& operator=(const RouterSocket&) = delete;
  int Descriptor() const { return socket_; }

 private:
  int socket_;
};

enum class Awaited { Ready, Late, Stopped };
// Sleeps until `socket` is ready for `events` (poll's), the waiting is over or stopped.
Awaited AwaitSocket(int socket, short events, const Waiting& waiting);
// Sleeps until the waiting is over or stopped; true when stopped.
bool AwaitStop(const Waiting& waiting);

}  // namespace console::net
