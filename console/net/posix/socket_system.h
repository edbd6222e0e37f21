// The system's socket headers (BSD sockets), for the router's thread and the network
// threads' wake-ups.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace console::net {

// The system's own type of a socket.
using SocketHandle = int;

}  // namespace console::net
