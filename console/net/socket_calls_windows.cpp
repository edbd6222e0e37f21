#include <mutex>

#include "console/net/socket_calls.h"

namespace console::net {
namespace {

// Winsock works only once started; ENet starts it too, but the router may ask first.
void StartWinsock() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

int Small(SOCKET socket) { return socket == INVALID_SOCKET ? -1 : static_cast<int>(socket); }

}  // namespace

int OpenSocket(int type) {
  StartWinsock();
  const SOCKET socket = WSASocketW(AF_INET, type, 0, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return -1;
  u_long nonBlocking = 1;
  if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
    closesocket(socket);
    return -1;
  }
  return Small(socket);
}

void CloseSocket(int socket) { closesocket(static_cast<SOCKET>(socket)); }

// WSAPoll knows no "none" entry: a negative socket is left out of the wait, as poll() does,
// and a wait on nothing is a sleep.
int PollSockets(pollfd* waits, std::size_t count, int milliseconds) {
  pollfd kept[8];
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    waits[i].revents = 0;
    if (static_cast<int>(waits[i].fd) >= 0 && used < std::size(kept)) kept[used++] = waits[i];
  }
  if (used == 0) {
    Sleep(static_cast<DWORD>(milliseconds));
    return 0;
  }
  const int ready = WSAPoll(kept, static_cast<ULONG>(used), milliseconds);
  for (std::size_t i = 0, k = 0; i < count && k < used; ++i) {
    if (static_cast<int>(waits[i].fd) >= 0) waits[i].revents = kept[k++].revents;
  }
  return ready;
}

SocketFault LastSocketFault() {
  switch (WSAGetLastError()) {
    case WSAEWOULDBLOCK:
    case WSAEINTR:
    case WSAEINPROGRESS:
      return SocketFault::WouldBlock;
    // Winsock tells of the ICMP "port unreachable" a datagram met as a reset.
    case WSAECONNREFUSED:
    case WSAECONNRESET:
      return SocketFault::Refused;
    default:
      return SocketFault::Broken;
  }
}

// Winsock cuts a datagram longer than the room without telling its length: it is told here
// as one byte too many, which is all a caller needs to know to drop it.
long ReceiveDatagram(int socket, void* bytes, std::size_t room) {
  const int got = recv(static_cast<SOCKET>(socket), static_cast<char*>(bytes), static_cast<int>(room), 0);
  if (got == SOCKET_ERROR && WSAGetLastError() == WSAEMSGSIZE) return static_cast<long>(room) + 1;
  return got;
}

long ReceiveStream(int socket, void* bytes, std::size_t room) {
  return recv(static_cast<SOCKET>(socket), static_cast<char*>(bytes), static_cast<int>(room), 0);
}

// Winsock sends no signal for a closed connection.
long SendStream(int socket, const void* bytes, std::size_t count) {
  return send(static_cast<SOCKET>(socket), static_cast<const char*>(bytes), static_cast<int>(count), 0);
}

long SendDatagramTo(int socket, const void* bytes, std::size_t count, const sockaddr_in& to) {
  return sendto(static_cast<SOCKET>(socket), static_cast<const char*>(bytes), static_cast<int>(count), 0,
                reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Windows has no pipe that a socket wait sees: a datagram socket on the loopback address,
// connected to itself, is the pipe.
WakeSocket::WakeSocket() {
  const int socket = OpenSocket(SOCK_DGRAM);
  if (socket < 0) return;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof self;
  const auto* address = reinterpret_cast<sockaddr*>(&self);
  if (bind(static_cast<SOCKET>(socket), address, size) != 0 ||
      getsockname(static_cast<SOCKET>(socket), reinterpret_cast<sockaddr*>(&self), &size) != 0 ||
      connect(static_cast<SOCKET>(socket), address, size) != 0) {
    CloseSocket(socket);
    return;
  }
  ends_[0] = ends_[1] = socket;
}

WakeSocket::~WakeSocket() {
  if (ends_[0] >= 0) CloseSocket(ends_[0]);
}

void WakeSocket::Raise() {
  const char byte = 1;
  send(static_cast<SOCKET>(ends_[1]), &byte, 1, 0);
}

void WakeSocket::Drain() {
  char drained[64];
  while (recv(static_cast<SOCKET>(ends_[0]), drained, sizeof drained, 0) > 0) {
  }
}

}  // namespace console::net
