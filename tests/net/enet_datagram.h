// What the tests read of a raw ENet datagram: after its header (the peer number with its
// flags, then the send time when it has one) comes the first command.
#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <cstdint>

namespace enet_datagram {

// Where the first command starts; 0 when the datagram holds none.
inline std::size_t FirstCommand(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int flags = data[0] << 8;
  const std::size_t header = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2;
  return size > header ? header : 0;
}

}  // namespace enet_datagram
