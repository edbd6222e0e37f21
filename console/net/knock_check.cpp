#include "console/net/knock_check.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace console::net {
namespace {

constexpr std::size_t MostSeen = 16384;

// ENet's intercept has no room for a pointer of ours: each host's check is found here.
std::mutex checksMutex;
std::unordered_map<ENetHost*, KnockCheck*> checks;

int Intercept(ENetHost* host, ENetEvent*) {
  KnockCheck* check = nullptr;
  {
    const std::lock_guard<std::mutex> lock(checksMutex);
    const auto found = checks.find(host);
    if (found != checks.end()) check = found->second;
  }
  // 1: ENet forgets the datagram and takes the next.
  return check != nullptr && !check->Admits(host->receivedData, host->receivedDataLength, host->receivedAddress) ? 1 : 0;
}

}  // namespace

bool KnockCheck::Admits(const std::uint8_t* data, std::size_t size, const ENetAddress& from) {
  if (size < 2) {
    ++dropped_;
    return false;
  }
  const unsigned peerField = static_cast<unsigned>(data[0]) << 8 | data[1];
  if ((peerField & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID) return true;
  const std::size_t header = (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader) : 2;
  // Our peers compress nothing; a compressed request would hide its fields.
  if ((peerField & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0 || size < header + sizeof(ENetProtocolConnect) ||
      (data[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
    ++dropped_;
    return false;
  }
  const std::uint8_t* request = data + header;
  // ENet sends the connection's number as it lies in memory, the data in network order.
  std::uint32_t connectID = 0, tag = 0;
  std::memcpy(&connectID, request + offsetof(ENetProtocolConnect, connectID), sizeof connectID);
  std::memcpy(&tag, request + offsetof(ENetProtocolConnect, data), sizeof tag);
  tag = ENET_NET_TO_HOST_32(tag);
  if (tag != KnockTag(knock_, connectID)) {
    ++dropped_;
    return false;
  }
  const auto [found, fresh] = seen_.try_emplace(connectID, from);
  if (!fresh) {
    const bool again = found->second.host == from.host && found->second.port == from.port;
    dropped_ += again ? 0 : 1;
    return again;
  }
  seenInOrder_.push_back(connectID);
  if (seenInOrder_.size() > MostSeen) {
    seen_.erase(seenInOrder_.front());
    seenInOrder_.pop_front();
  }
  return true;
}

void UseKnockCheck(ENetHost* host, KnockCheck* check) {
  {
    const std::lock_guard<std::mutex> lock(checksMutex);
    checks[host] = check;
  }
  host->intercept = &Intercept;
}

void LeaveKnockCheck(ENetHost* host) {
  host->intercept = nullptr;
  const std::lock_guard<std::mutex> lock(checksMutex);
  checks.erase(host);
}

}  // namespace console::net
