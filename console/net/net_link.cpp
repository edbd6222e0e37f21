/*
 * Carries what both network threads lean on: starting ENet once, ending the program when a thread
 * cannot go on, sleeping until there is work, and sending. A thread's body runs inside
 * RunNetworkThread, so nothing it throws escapes. Its sleep is bounded by
 * MillisecondsToNextResend, which reads the same resend times that HoldResendsToTheLink shortens;
 * the hold therefore has to come first, or the sleep is reckoned from the longer waits.
 */
#include "console/net/net_link.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>

#include "console/net/socket_calls.h"

namespace console::net {

// The outcome of the first call is kept, so after a failure later calls return false without
// trying again. Callers that arrive together wait until that first try is over.
bool StartEnet() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    // ENet's own answer to a failed allocation is abort().
    ENetCallbacks callbacks{nullptr, nullptr, &EndOutOfMemory};
    started = enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
    if (started) std::atexit(enet_deinitialize);
  });
  return started;
}

void EndOutOfMemory() {
  std::fputs("snorvels: out of memory\n", stderr);
  std::fflush(stderr);
  // _Exit runs no exit handlers and no static destructors, which could pull objects from under
  // threads that still run. It need not flush streams either, hence the fflush before it.
  std::_Exit(1);
}

namespace {

[[noreturn]] void EndNetworkFailure(const char* what) {
  std::fprintf(stderr, "snorvels: the network failed: %s\n", what);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void RunNetworkThread(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    EndOutOfMemory();
  } catch (const std::exception& failure) {
    EndNetworkFailure(failure.what());
  } catch (...) {
    EndNetworkFailure("an exception of no known kind");
  }
}

void RunSideThread(const std::string& what, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    EndOutOfMemory();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "snorvels: %s failed: %s\n", what.c_str(), failure.what());
  } catch (...) {
    std::fprintf(stderr, "snorvels: %s failed: an exception of no known kind\n", what.c_str());
  }
}

WakePipe::WakePipe() : wake_(std::make_unique<WakeSocket>()) {}

WakePipe::~WakePipe() = default;

bool WakePipe::Ready() const { return wake_->Descriptor() >= 0; }

void WakePipe::Wake() { wake_->Raise(); }

void WakePipe::Sleep(ENetSocket socket, int milliseconds) {
  pollfd waits[2] = {{socket, POLLIN, 0}, {static_cast<decltype(pollfd::fd)>(wake_->Descriptor()), POLLIN, 0}};
  PollSockets(waits, 2, milliseconds);
  // Emptied whatever ended the wait; a byte left behind would end every later sleep at once. A
  // Wake that comes before the poll is not lost, as its byte is still there to be read.
  wake_->Drain();
}

int MillisecondsToNextResend(ENetHost* host, int most) {
  const enet_uint32 now = enet_time_get();
  long soonest = most;
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED) continue;
    for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
         it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
      const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
      // ENet's clock wraps; differences of its times are right across the wrap.
      const auto since = static_cast<std::int32_t>(now - command->sentTime);
      // A message sent 150 ms ago with a timeout of 200 gives 200 - 150 + 1 = 51; the extra
      // millisecond wakes the thread past the due time, not just short of it. An overdue one comes
      // out negative and is raised to 0 below.
      soonest = std::min<long>(soonest, static_cast<long>(command->roundTripTimeout) - since + 1);
    }
  }
  return static_cast<int>(std::max<long>(soonest, 0));
}

void HoldResendsToTheLink(ENetHost* host) {
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state != ENET_PEER_STATE_CONNECTED && peer->state != ENET_PEER_STATE_DISCONNECT_LATER) continue;
    // A round trip of 50 with a variance of 10 gives 2 * (50 + 40) = 180, so the floor of 200
    // holds; a round trip of 100 gives 280.
    const enet_uint32 most =
        std::max<enet_uint32>(ResendFloorMilliseconds, 2 * (peer->roundTripTime + 4 * peer->roundTripTimeVariance));
    // ENet puts a message that timed out back among the outgoing ones with its doubled wait, so
    // both lists are gone through.
    for (ENetList* list : {&peer->sentReliableCommands, &peer->outgoingCommands}) {
      for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list); it = enet_list_next(it)) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
        if (command->roundTripTimeout > most) command->roundTripTimeout = most;
      }
    }
  }
}

void SendBytes(ENetPeer* peer, const std::vector<std::uint8_t>& bytes) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet owns the packet only once the send succeeds; after a failed send it is still ours to
  // free.
  if (packet != nullptr && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

std::string AddressText(const ENetAddress& address) {
  char host[64] = "?";
  enet_address_get_host_ip(&address, host, sizeof host);
  return std::string(host) + ":" + std::to_string(address.port);
}

}  // namespace console::net
