// The peer's side of the handshake as the tests make it by hand, on connections of their
// own: the tag of a connect request, and the Join that answers a host's Hello.
#pragma once

#include <enet/enet.h>

#include <map>
#include <string>
#include <vector>

#include "console/net/join_code.h"
#include "console/net/net_message.h"

namespace peer_handshake {

using namespace console::net;

// The door key is slow to make on purpose; each test process makes each code's once.
inline const DoorKey& DoorOf(const std::string& code) {
  static std::map<std::string, DoorKey> made;
  const auto found = made.find(code);
  return found != made.end() ? found->second : made[code] = DoorKeyOf(code);
}

// Asks `client` for a connection to `to` whose request carries the code's tag, as a guest's
// does; nullptr when ENet has no place for it.
inline ENetPeer* ConnectWithTag(ENetHost* client, const ENetAddress& to, const KnockKey& knock) {
  const std::uint32_t number = RandomNumber();
  client->randomSeed = number - 1;
  return enet_host_connect(client, &to, 1, KnockTag(knock, number));
}

struct Answer {
  std::vector<std::uint8_t> join;  // message 0 of the peer
  SessionKey session{};            // the session's key, once the host welcomes it
};

// The Join answering the host's Hello (its bytes as they came) with `code`, asking for
// `role` for the visit `visit`; false when the bytes are no Hello.
inline bool AnswerHello(const std::vector<std::uint8_t>& helloBytes, const std::string& code, Role role,
                        const KeyPair& visit, Answer& answer) {
  Decoded decoded;
  std::string error;
  if (!Decode(helloBytes.data(), helloBytes.size(), MaxHostMessageBytes, decoded, error)) return false;
  const Hello* hello = std::get_if<Hello>(&decoded.message);
  if (hello == nullptr) return false;
  const CodeKey key = KeyOfCode(DoorOf(code), hello->salt);
  const KeyPair mine = DrawKeyPair();
  PlaceKey place{};
  if (!PlaceKeyOf(visit, hello->places, place)) return false;
  if (!SessionKeyOf(key, hello->nonce, mine.open, mine, hello->nonce, answer.session)) return false;
  answer.join = Encode(Join{role, mine.open, PeerAnswer(key, role, hello->nonce, mine.open), visit.open,
                            PlaceProof(place, hello->nonce, mine.open)},
                       0);
  return true;
}

}  // namespace peer_handshake
