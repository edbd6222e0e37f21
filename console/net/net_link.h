// What the host's and the guest's network threads share: ENet started once, a pipe that
// wakes a thread sleeping on its socket, the sleep itself, and sending one message.
// Included only by the network's own files.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace console::net {

// What a peer that leaves on purpose gives its disconnect: a host that hears it knows the
// guest has gone, even when its goodbye was lost on the way, and keeps no place for it.
constexpr enet_uint32 LeavingOnPurpose = 1;

// How often each side pings the other while nothing else goes: an idle game's traffic is
// mostly these pings and their acknowledgements (some 60 bytes a second each way), and a
// lost link shows within a second or two.
constexpr enet_uint32 PingMilliseconds = 500;

// How long a connection goes without an acknowledgement before ENet gives it up: long
// enough that a fifth of the packets lost for a while does not end a game, short enough
// that a guest whose link is gone soon joins again.
constexpr enet_uint32 GiveUpMinimumMilliseconds = 8000;
constexpr enet_uint32 GiveUpMilliseconds = 12000;

// Starts ENet for the whole process (once); false when it cannot.
bool StartEnet();

// Runs the body of a network thread. Out of memory there (or in ENet) ends the program as
// it does on the game's thread: "snorvels: out of memory" and status 1. It ends at once, as
// the game's thread cannot be stopped where it stands. Any other exception ends it the same
// way, with "snorvels: the network failed: " and what failed: the game cannot go on
// without its link.
void RunNetworkThread(const std::function<void()>& body);
// The same for a thread the game can do without (asking the router, named by `what`): any
// exception but running out of memory ends only the thread, with "snorvels: WHAT failed: "
// and what failed on standard error.
void RunSideThread(const std::string& what, const std::function<void()>& body);
[[noreturn]] void EndOutOfMemory();

// The thread sleeps on its ENet socket and on this pipe; another thread writes a byte to
// wake it, so nothing is polled while nothing happens.
class WakeSocket;

class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  bool Ready() const;
  void Wake();
  // Sleeps until the socket has a datagram, the pipe is written or `milliseconds` pass.
  void Sleep(ENetSocket socket, int milliseconds);

 private:
  std::unique_ptr<WakeSocket> wake_;
};

// How long the thread may sleep, at most `most` milliseconds, before ENet must resend a
// message that has not been acknowledged: a lost packet then costs about one round trip,
// not the thread's whole rest.
int MillisecondsToNextResend(ENetHost* host, int most);

// ENet doubles a message's wait for its acknowledgement at every resend, without end: over a
// lossy link a message lost three or four times in a row then waits seconds, and after a few
// more ENet gives the connection up though the link works. This holds every wait to twice
// the link's own (its round trip and four times its spread) and at least ResendFloorMilliseconds, so
// a message lost again and again is sent again at the link's pace; a connection then ends
// only when nothing was acknowledged for the peer's longest timeout. Called after each
// service of the host, before its thread sleeps until the next resend.
constexpr enet_uint32 ResendFloorMilliseconds = 200;
void HoldResendsToTheLink(ENetHost* host);

// Sends one message to the peer on the reliable, ordered channel.
void SendBytes(ENetPeer* peer, const std::vector<std::uint8_t>& bytes);

// "127.0.0.1:40123".
std::string AddressText(const ENetAddress& address);

}  // namespace console::net
