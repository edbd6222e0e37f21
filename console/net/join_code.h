// Join codes and the proof of knowing one. A code is drawn from the system's secure random
// source in letters and digits that cannot be mistaken for one another when read out
// (no 0 O 1 I L U), shown in groups of four. The code itself never travels: host and peer
// make a key from it with the password hash (Argon2id, on a salt the host draws), and each
// answers the other's random challenge with a MAC under that key.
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

using CodeKey = std::array<std::uint8_t, 32>;

// Fills a salt or challenge from the secure random source.
template <std::size_t N>
void FillRandom(std::array<std::uint8_t, N>& bytes);
// The key both sides make from the normal code and the host's salt. Takes a tenth of a
// second or so on purpose: a listener who records a handshake cannot try codes quickly.
CodeKey KeyOfCode(std::string_view normal, const Salt& salt);
// The peer's answer to the host's challenge (it binds the role asked for), and the host's
// answer to the peer's; the two can never stand for each other.
Mac PeerAnswer(const CodeKey& key, Role role, const Nonce& hostNonce, const Nonce& peerNonce);
Mac HostAnswer(const CodeKey& key, const Nonce& hostNonce, const Nonce& peerNonce);
// Compares in constant time.
bool SameAnswer(const Mac& a, const Mac& b);

// Once both have answered, every message is sealed (ChaCha20-Poly1305) under a key of the
// session, made from the code's key and both challenges: nobody without the code can read
// the screen or the keys, nor slip in, change or replay a message. A sealed message keeps
// its header in clear, bound to the sealed rest, and its sequence number is the nonce, one
// run for each way, so no nonce is used twice under one key.
using SessionKey = std::array<std::uint8_t, 32>;
SessionKey SessionKeyOf(const CodeKey& key, const Nonce& hostNonce, const Nonce& peerNonce);
constexpr std::size_t SealBytes = 16;
std::vector<std::uint8_t> Seal(const SessionKey& key, bool fromHost, const std::vector<std::uint8_t>& message);
// False when the bytes are not a message sealed under the key that way.
bool Unseal(const SessionKey& key, bool fromHost, const std::uint8_t* data, std::size_t size,
            std::vector<std::uint8_t>& message);

}  // namespace console::net
