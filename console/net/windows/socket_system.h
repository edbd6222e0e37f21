// The system's socket headers (Winsock), for the router's thread and the network threads'
// wake-ups. Winsock's pollfd and poll flags have the BSD names; WSAPoll is its poll.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

namespace console::net {

// The system's own type of a socket.
using SocketHandle = SOCKET;

}  // namespace console::net
