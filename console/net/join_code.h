// Join codes and the proof of knowing one. A code is drawn from the system's secure random
// source in letters and digits that cannot be mistaken for one another when read out
// (no 0 O 1 I L U), shown in groups of four. The code itself never travels: host and peer
// make a key from it with the password hash (Argon2id), the door key; with it a peer's
// connect request carries a tag the host checks before it answers at all, and from it and
// a salt the host draws comes the key with which each answers the other's challenge.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/net/net_message.h"

namespace console::net {

// The letters of drawn codes.
constexpr std::string_view CodeAlphabet = "23456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int DrawnCodeSymbols = 12;  // 12 x log2(30) = 58.9 bits

// A fresh code, as it is shown: "K7MQ-2X9R-TB4W".
std::string DrawJoinCode();
// The code a person typed, as it is compared: upper case, without dashes and blanks.
// Empty when it is not a code of the drawn kind (see CodeFault): a code that anyone chose,
// however it looks, is guessed far sooner than one drawn.
std::string NormalCode(std::string_view typed);
// Why a typed code is not a code of the drawn kind, 12 symbols of CodeAlphabet (dashes,
// blanks and case do not matter); empty when it is one.
std::string CodeFault(std::string_view typed);
// A normal code in groups of four, for showing.
std::string ShownCode(std::string_view normal);

using DoorKey = std::array<std::uint8_t, 32>;
using CodeKey = std::array<std::uint8_t, 32>;

// Fills a salt or challenge from the secure random source.
template <std::size_t N>
void FillRandom(std::array<std::uint8_t, N>& bytes);
std::uint32_t RandomNumber();
// The key every side makes once from the normal code. Takes a tenth of a second or so on
// purpose: a listener who records a handshake or a tag cannot try codes quickly.
DoorKey DoorKeyOf(std::string_view normal);
// The 32 bits a connect request carries beside the connection's number, which ENet's
// connect request has room for: a host answers only requests whose tag fits their number,
// so a stranger without the code gets no answer and leaves nothing behind at the host.
using KnockKey = std::array<std::uint8_t, 16>;
KnockKey KnockKeyOf(const DoorKey& door);
std::uint32_t KnockTag(const KnockKey& knock, std::uint32_t connectID);
// The key of one host's sessions, from the door key and the salt that host drew.
CodeKey KeyOfCode(const DoorKey& door, const Salt& salt);
// The peer's answer to the host's challenge (it binds the role asked for), and the host's
// answer to the peer's; the two can never stand for each other.
Mac PeerAnswer(const CodeKey& key, Role role, const Nonce& hostNonce, const Nonce& peerNonce);
Mac HostAnswer(const CodeKey& key, const Nonce& hostNonce, const Nonce& peerNonce);
// Compares in constant time.
bool SameAnswer(const Mac& a, const Mac& b);

// Each side's challenge is the public half of a key pair drawn for that handshake alone
// (X25519): the session's key takes in what the two pairs agree on, so one who knows the
// code and records the handshake still cannot read or make the session's messages.
struct KeyPair {
  Nonce open{};  // what the other side is sent
  std::array<std::uint8_t, 32> secret{};
};
KeyPair DrawKeyPair();

// Once both have answered, every message is sealed (ChaCha20-Poly1305) under a key of the
// session, made from the code's key, both challenges and the key pairs' agreement: nobody
// outside the session can read the screen or the keys, nor slip in, change or replay a
// message. A sealed message keeps its header in clear, bound to the sealed rest, and its
// sequence number is the nonce, one run for each way, so no nonce is used twice under one
// key. False when the other side's challenge is no public key an honest side sends.
using SessionKey = std::array<std::uint8_t, 32>;
bool SessionKeyOf(const CodeKey& key, const Nonce& hostNonce, const Nonce& peerNonce, const KeyPair& mine,
                  const Nonce& theirs, SessionKey& session);

// Player 2's place belongs to the guest that took it. Each run of a host draws a key pair
// for places, and each run of a guest one for its visit; what the two agree on is the
// place's key, which only that host and that guest can make. Every Join of a guest proves
// it holds its visit's key, freshly for the handshake, so one who saw a visit's public key
// go by cannot take up its place. False as SessionKeyOf.
using PlaceKey = std::array<std::uint8_t, 32>;
bool PlaceKeyOf(const KeyPair& mine, const Nonce& theirs, PlaceKey& place);
Mac PlaceProof(const PlaceKey& place, const Nonce& hostNonce, const Nonce& peerNonce);
constexpr std::size_t SealBytes = 16;
std::vector<std::uint8_t> Seal(const SessionKey& key, bool fromHost, const std::vector<std::uint8_t>& message);
// False when the bytes are not a message sealed under the key that way.
bool Unseal(const SessionKey& key, bool fromHost, const std::uint8_t* data, std::size_t size,
            std::vector<std::uint8_t>& message);

}  // namespace console::net
