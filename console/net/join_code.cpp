/*
 * Draws, checks and shows join codes, and derives from a code the chain of keys a connection runs
 * on. The normal code becomes the door key by one slow hash. From that, fast keyed hashes under
 * differing labels make the knock key for connect tags and, with a salt, the code's key. The
 * code's key makes the challenge answers and, with both challenges and an X25519 agreement, the
 * session key that Seal and Unseal take. The functions that draw random bytes or run the slow hash
 * start libsodium themselves.
 */
#include "console/net/join_code.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace console::net {
namespace {

// May run any number of times: sodium_init returns 1 when the library is already started, and only
// a negative result is a failure.
void StartSodium() {
  if (sodium_init() < 0) {
    std::cerr << "snorvels: the cryptography library would not start\n";
    std::exit(1);
  }
}

// A keyed hash over label, protocol version, role and both challenges. Both sides must feed the
// host's challenge first, or their answers differ; sides with different versions never match
// either. The label keeps the answers made for one purpose from serving another.
Mac AnswerOf(const CodeKey& key, std::string_view label, std::uint8_t role, const Nonce& hostNonce,
             const Nonce& peerNonce) {
  std::vector<std::uint8_t> text(label.begin(), label.end());
  text.push_back(ProtocolVersion);
  text.push_back(role);
  text.insert(text.end(), hostNonce.begin(), hostNonce.end());
  text.insert(text.end(), peerNonce.begin(), peerNonce.end());
  Mac mac{};
  static_assert(crypto_auth_BYTES == MacBytes && crypto_auth_KEYBYTES == 32);
  crypto_auth(mac.data(), text.data(), text.size(), key.data());
  return mac;
}

}  // namespace

std::string DrawJoinCode() {
  StartSodium();
  std::string normal;
  for (int i = 0; i < DrawnCodeSymbols; ++i) {
    // randombytes_uniform gives each symbol the same chance; a plain remainder would not, as 2^32
    // is no multiple of 30.
    normal += CodeAlphabet[randombytes_uniform(static_cast<std::uint32_t>(CodeAlphabet.size()))];
  }
  return ShownCode(normal);
}

// CodeFault runs first, so the loop meets only valid symbols, dashes and blanks: "k7mq 2x9r-tb4w"
// gives "K7MQ2X9RTB4W".
std::string NormalCode(std::string_view typed) {
  if (!CodeFault(typed).empty()) return "";
  std::string normal;
  for (const char c : typed) {
    if (c == '-' || c == ' ') continue;
    normal += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return normal;
}

// Reports the first wrong character before it judges the length. Only ASCII letters are raised to
// upper case, whatever the locale, so a typed 'o' is reported as 'O'.
std::string CodeFault(std::string_view typed) {
  std::size_t symbols = 0;
  for (const char c : typed) {
    if (c == '-' || c == ' ') continue;
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) {
      if (CodeAlphabet.find(upper) == std::string_view::npos) {
        return std::string("a join code has no ") + upper + " (codes leave out 0 1 I L O U, easily mistaken)";
      }
    } else {
      return "a join code holds only letters and digits (and dashes or blanks)";
    }
    ++symbols;
  }
  if (symbols != DrawnCodeSymbols) {
    return "a join code is " + std::to_string(DrawnCodeSymbols) + " letters and digits (XXXX-XXXX-XXXX), not " +
           std::to_string(symbols);
  }
  return "";
}

std::string ShownCode(std::string_view normal) {
  std::string shown;
  for (std::size_t i = 0; i < normal.size(); ++i) {
    // Twelve symbols get a dash before indexes 4 and 8; the test for 0 prevents a leading one.
    if (i > 0 && i % 4 == 0) shown += '-';
    shown += normal[i];
  }
  return shown;
}

template <std::size_t N>
void FillRandom(std::array<std::uint8_t, N>& bytes) {
  StartSodium();
  randombytes_buf(bytes.data(), N);
}
// The template's body is visible only here, so each size used elsewhere needs its own line or
// linking fails. The sizes must differ, since one size may be instantiated only once.
template void FillRandom(Salt&);
template void FillRandom(Nonce&);
template void FillRandom(std::array<std::uint8_t, 8>&);

std::uint32_t RandomNumber() {
  StartSodium();
  return randombytes_random();
}

DoorKey DoorKeyOf(std::string_view normal) {
  StartSodium();
  // One salt for every host: the door key must be made before a host has said anything.
  // A code is drawn, never chosen, so no table made ahead for this salt covers its codes.
  static_assert(crypto_pwhash_SALTBYTES == SaltBytes);
  constexpr std::uint8_t DoorSalt[SaltBytes] = {'s', 'n', 'o', 'r', 'v', 'e', 'l', 's', ' ', 'd', 'o', 'o', 'r', 0, 0, 0};
  DoorKey key{};
  // The limits and the algorithm shape the result as much as the code does: both sides need the
  // same ones to reach the same key. The call fails when it cannot get the memory it needs.
  if (crypto_pwhash(key.data(), key.size(), normal.data(), normal.size(), DoorSalt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                    crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    std::cerr << "snorvels: out of memory making the join code's key\n";
    std::exit(1);
  }
  return key;
}

// The door key keys the hash and the label is its text, so this key differs from the others
// derived from the same door key and does not reveal it.
KnockKey KnockKeyOf(const DoorKey& door) {
  static_assert(crypto_shorthash_KEYBYTES == std::tuple_size_v<KnockKey>);
  KnockKey knock{};
  constexpr std::string_view label = "snorvels knock";
  crypto_generichash(knock.data(), knock.size(), reinterpret_cast<const unsigned char*>(label.data()), label.size(),
                     door.data(), door.size());
  return knock;
}

std::uint32_t KnockTag(const KnockKey& knock, std::uint32_t connectID) {
  // SipHash: cheap enough for every datagram a flood brings.
  // The number's bytes as ENet sends them: as they lie in memory.
  std::uint8_t number[sizeof connectID];
  std::memcpy(number, &connectID, sizeof number);
  std::uint8_t hash[crypto_shorthash_BYTES];
  crypto_shorthash(hash, number, sizeof number, knock.data());
  // Keeps the first four hash bytes, lowest first, so the tag's value does not depend on the
  // machine's byte order: 01 02 03 04 gives 0x04030201.
  return static_cast<std::uint32_t>(hash[0]) | static_cast<std::uint32_t>(hash[1]) << 8 |
         static_cast<std::uint32_t>(hash[2]) << 16 | static_cast<std::uint32_t>(hash[3]) << 24;
}

// A fast hash is enough here because the door key already carries the slow work; another salt
// gives another key without repeating that work.
CodeKey KeyOfCode(const DoorKey& door, const Salt& salt) {
  constexpr std::string_view label = "snorvels code";
  std::vector<std::uint8_t> text(label.begin(), label.end());
  text.insert(text.end(), salt.begin(), salt.end());
  CodeKey key{};
  crypto_generichash(key.data(), key.size(), text.data(), text.size(), door.data(), door.size());
  return key;
}

Mac PeerAnswer(const CodeKey& key, Role role, const Nonce& hostNonce, const Nonce& peerNonce) {
  return AnswerOf(key, "snorvels peer", static_cast<std::uint8_t>(role), hostNonce, peerNonce);
}

Mac HostAnswer(const CodeKey& key, const Nonce& hostNonce, const Nonce& peerNonce) {
  return AnswerOf(key, "snorvels host", 0, hostNonce, peerNonce);
}

bool SameAnswer(const Mac& a, const Mac& b) { return sodium_memcmp(a.data(), b.data(), a.size()) == 0; }

// Any 32 random bytes serve as the secret, since X25519 fixes the bits it needs when multiplying.
// The public half travels as a Nonce, hence the check that the sizes agree.
KeyPair DrawKeyPair() {
  StartSodium();
  static_assert(crypto_scalarmult_BYTES == NonceBytes && crypto_scalarmult_SCALARBYTES == 32);
  KeyPair pair;
  randombytes_buf(pair.secret.data(), pair.secret.size());
  crypto_scalarmult_base(pair.open.data(), pair.secret.data());
  return pair;
}

// Each side passes its own pair and the other's public half, and both reach the same agreement.
// The challenges go in as host's then peer's on either side, not as mine and theirs. On false,
// session is left untouched.
bool SessionKeyOf(const CodeKey& key, const Nonce& hostNonce, const Nonce& peerNonce, const KeyPair& mine,
                  const Nonce& theirs, SessionKey& session) {
  std::array<std::uint8_t, crypto_scalarmult_BYTES> agreed{};
  // Fails for the few public keys that would make the agreement known to all.
  if (crypto_scalarmult(agreed.data(), mine.secret.data(), theirs.data()) != 0) return false;
  constexpr std::string_view label = "snorvels session";
  std::vector<std::uint8_t> text(label.begin(), label.end());
  text.insert(text.end(), hostNonce.begin(), hostNonce.end());
  text.insert(text.end(), peerNonce.begin(), peerNonce.end());
  text.insert(text.end(), agreed.begin(), agreed.end());
  crypto_generichash(session.data(), session.size(), text.data(), text.size(), key.data(), key.size());
  // An ordinary clearing of a local that is not read again may be optimised away; sodium_memzero
  // is not.
  sodium_memzero(agreed.data(), agreed.size());
  return true;
}

// Here the agreement itself keys the hash, so the join code plays no part in the place's key.
bool PlaceKeyOf(const KeyPair& mine, const Nonce& theirs, PlaceKey& place) {
  std::array<std::uint8_t, crypto_scalarmult_BYTES> agreed{};
  if (crypto_scalarmult(agreed.data(), mine.secret.data(), theirs.data()) != 0) return false;
  constexpr std::string_view label = "snorvels place";
  crypto_generichash(place.data(), place.size(), reinterpret_cast<const unsigned char*>(label.data()), label.size(),
                     agreed.data(), agreed.size());
  sodium_memzero(agreed.data(), agreed.size());
  return true;
}

Mac PlaceProof(const PlaceKey& place, const Nonce& hostNonce, const Nonce& peerNonce) {
  return AnswerOf(place, "snorvels rejoin", 0, hostNonce, peerNonce);
}

namespace {

// The way and the header's sequence number: unique for every message of a session.
std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> NonceOf(bool fromHost, const std::uint8_t* header) {
  std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES> nonce{};
  // Both ways share one key, so this byte keeps the host's message 7 and the peer's message 7 from
  // using the same nonce.
  nonce[0] = fromHost ? 1 : 2;
  // Header bytes 2 to 5 go to nonce bytes 4 to 7. A sequence number must not come twice one way
  // within a session, or its nonce would repeat.
  for (int i = 0; i < 4; ++i) nonce[4 + i] = header[2 + i];
  return nonce;
}

}  // namespace

// The message must hold at least its header, or the size subtraction wraps. The header is copied
// in clear and authenticated with the rest; the result is SealBytes longer, so 100 bytes become
// 116.
std::vector<std::uint8_t> Seal(const SessionKey& key, bool fromHost, const std::vector<std::uint8_t>& message) {
  static_assert(crypto_aead_chacha20poly1305_ietf_ABYTES == SealBytes);
  std::vector<std::uint8_t> sealed(message.begin(), message.begin() + HeaderBytes);
  sealed.resize(message.size() + SealBytes);
  unsigned long long length = 0;
  const auto nonce = NonceOf(fromHost, message.data());
  crypto_aead_chacha20poly1305_ietf_encrypt(sealed.data() + HeaderBytes, &length, message.data() + HeaderBytes,
                                            message.size() - HeaderBytes, message.data(), HeaderBytes, nullptr,
                                            nonce.data(), key.data());
  return sealed;
}

// The fromHost argument names the sender's way, so a peer opening the host's message passes true.
// A changed header, a wrong way or a wrong key makes it false. By then message may already be
// overwritten, so use it only after true.
bool Unseal(const SessionKey& key, bool fromHost, const std::uint8_t* data, std::size_t size,
            std::vector<std::uint8_t>& message) {
  // Must come first: it keeps the header reads inside the data and the subtractions below from
  // wrapping.
  if (size < HeaderBytes + SealBytes) return false;
  message.assign(data, data + HeaderBytes);
  message.resize(size - SealBytes);
  unsigned long long length = 0;
  const auto nonce = NonceOf(fromHost, data);
  return crypto_aead_chacha20poly1305_ietf_decrypt(message.data() + HeaderBytes, &length, nullptr, data + HeaderBytes,
                                                   size - HeaderBytes, data, HeaderBytes, nonce.data(),
                                                   key.data()) == 0;
}

}  // namespace console::net
