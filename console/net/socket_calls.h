// The few socket calls whose form differs between systems, for the router's thread and the
// network threads' wake-ups. Sockets are small whole numbers on both systems (Winsock's
// handles fit one), below 0 for none; the system's own calls (connect, getsockname ...)
// take them as a SocketHandle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/net/socket_system.h"

namespace console::net {

// A non-blocking socket kept from child processes (type: SOCK_DGRAM or SOCK_STREAM), or -1.
int OpenSocket(int type);
void CloseSocket(int socket);
// poll(): the ready count, 0 when `milliseconds` pass, below 0 on an error.
int PollSockets(pollfd* waits, std::size_t count, int milliseconds);

// What a failed call of the socket just before it came to.
enum class SocketFault {
  WouldBlock,  // nothing now; try again when the socket is ready (EAGAIN, EINTR, a connect under way)
  Refused,     // the other end says nothing listens there
  Broken,      // anything else
};
SocketFault LastSocketFault();

// One datagram into `bytes`: its whole length (more than `room` when it was cut), or -1.
long ReceiveDatagram(int socket, void* bytes, std::size_t room);
// recv() and send() of a stream; a send to a closed connection fails without a signal.
long ReceiveStream(int socket, void* bytes, std::size_t room);
long SendStream(int socket, const void* bytes, std::size_t count);
// sendto() of one datagram.
long SendDatagramTo(int socket, const void* bytes, std::size_t count, const sockaddr_in& to);

// A socket that a thread sleeps on beside its others and that another thread makes
// readable: the readable end stays readable until drained.
class WakeSocket {
 public:
  WakeSocket();
  ~WakeSocket();
  WakeSocket(const WakeSocket&) = delete;
  WakeSocket& operator=(const WakeSocket&) = delete;
  // Readable once raised; below 0 when none could be made.
  int Descriptor() const { return ends_[0]; }
  void Raise();
  void Drain();

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace console::net
