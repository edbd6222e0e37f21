/*
 * The socket calls go straight to the system and leave their error in errno, so LastSocketFault
 * must be asked before another call overwrites it. WakeSocket is a pipe: Raise writes a byte that
 * keeps its read end readable. Drain empties it.
 */
#include <fcntl.h>

#include <cerrno>

#include "console/net/socket_calls.h"

namespace console::net {

int OpenSocket(int type) { return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

void CloseSocket(int socket) { close(socket); }

int PollSockets(pollfd* waits, std::size_t count, int milliseconds) {
  return poll(waits, static_cast<nfds_t>(count), milliseconds);
}

SocketFault LastSocketFault() {
  switch (errno) {
    case EAGAIN:
#if EAGAIN != EWOULDBLOCK
    // Where both names have one value, this would be a duplicate case label and not compile.
    case EWOULDBLOCK:
#endif
    case EINTR:
    case EINPROGRESS:
      return SocketFault::WouldBlock;
    case ECONNREFUSED:
      return SocketFault::Refused;
    default:
      return SocketFault::Broken;
  }
}

// MSG_TRUNC returns the real length: a datagram of 1500 bytes into a room of 1000 gives 1500, with
// 1000 stored.
long ReceiveDatagram(int socket, void* bytes, std::size_t room) { return recv(socket, bytes, room, MSG_TRUNC); }

long ReceiveStream(int socket, void* bytes, std::size_t room) { return recv(socket, bytes, room, 0); }

long SendStream(int socket, const void* bytes, std::size_t count) {
  return send(socket, bytes, count, MSG_NOSIGNAL);
}

long SendDatagramTo(int socket, const void* bytes, std::size_t count, const sockaddr_in& to) {
  return sendto(socket, bytes, count, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

WakeSocket::WakeSocket() {
  if (pipe2(ends_, O_NONBLOCK | O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
}

WakeSocket::~WakeSocket() {
  for (const int end : ends_) {
    if (end >= 0) close(end);
  }
}

void WakeSocket::Raise() {
  const char byte = 1;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = write(ends_[1], &byte, 1);
}

void WakeSocket::Drain() {
  char drained[64];
  // The read end is non-blocking, so an empty pipe fails the read and ends the loop instead of
  // sleeping.
  while (read(ends_[0], drained, sizeof drained) > 0) {
  }
}

}  // namespace console::net
