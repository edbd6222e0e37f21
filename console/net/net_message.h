// The messages of network play, one to an ENet packet:
//
//   version u8 | type u8 | sequence u32 | the type's fields
//
// Numbers are little-endian, reals IEEE 754 doubles, keys a length byte and their bytes,
// lists a count and their items. Each side numbers its messages 0, 1, 2 ... so a message
// that arrives out of turn shows. Decoding checks every length, count and range and takes
// nothing it cannot account for: a message that is short, long, of another version or of
// an unknown type is refused with the reason, and its sender is dropped. After the proof of
// the join code every message travels sealed (console/join_code.h); these are the messages
// as they are before sealing and after opening.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace console::net {

constexpr std::uint8_t ProtocolVersion = 3;
constexpr std::size_t HeaderBytes = 6;
// The largest message each side takes. A guest sends keys, a host whole frames.
constexpr std::size_t MaxGuestMessageBytes = 4096;
constexpr std::size_t MaxHostMessageBytes = 512 * 1024;
constexpr std::size_t SaltBytes = 16;
constexpr std::size_t NonceBytes = 32;
constexpr std::size_t MacBytes = 32;
constexpr std::size_t MaxKeysPerMessage = 64;
// A frame's regions cover the screen once at most: no more than its 1,200 tiles of 16 x 16,
// and no more pixels than it has, so what a frame unpacks to is bounded by the screen.
constexpr std::size_t MaxRegionsPerFrame = 1200;
constexpr std::size_t ScreenPixels = 640 * 480;
// The last number of a session's messages each way, its goodbye. Sealed messages take their
// number as the nonce, so a session ends before a number (and a nonce) could come twice.
constexpr std::uint32_t LastSequence = 0xffffffff;

using Salt = std::array<std::uint8_t, SaltBytes>;
using Nonce = std::array<std::uint8_t, NonceBytes>;
using Mac = std::array<std::uint8_t, MacBytes>;

enum class Role : std::uint8_t { Guest = 1, Watcher = 2 };

// Why a host turns a peer away.
enum class Refusal : std::uint8_t {
  WrongCode = 1,
  TooManyTries,  // this address gave wrong codes or opened connections too often just now
  GuestTaken,    // another guest plays already
  WatchersFull,
  OtherVersion,
  Malformed,     // the peer sent a message the host could not take
  HostFull,      // the places of connections still proving the code are taken; try again
  TooSlow,       // the code was not proved in time
};

// Host to peer, first: the salt the code's key is made with, the host's challenge and the
// public key of its places (see PlaceKeyOf).
struct Hello {
  Salt salt{};
  Nonce nonce{};
  Nonce places{};
};
// Peer to host: what it wants to be, its own challenge and its answer to the host's.
// `visit` is the public key a run of a guest draws once, and `place` its proof that it
// holds the secret half (PlaceProof): a guest that comes back after its connection was
// lost gives the same and takes up its place again.
struct Join {
  Role role = Role::Guest;
  Nonce nonce{};
  Mac answer{};
  Nonce visit{};
  Mac place{};
};
// Host to peer: let in, with the host's answer to the peer's challenge.
struct Welcome {
  Mac answer{};
};
struct Refused {
  Refusal reason = Refusal::Malformed;
};
// A part of the screen: whole-pixel rectangles on the 640 x 480 screen.
struct Region {
  std::uint16_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Region&) const = default;
};
// Host to peer: the regions that changed, their pixels packed two to a byte (the left one
// in the high nibble, each row starting on a byte) and compressed together. `whole` marks
// a frame that covers the screen, which a peer gets first.
struct Frame {
  double hostClock = 0;
  bool whole = false;
  std::vector<Region> regions;
  std::vector<std::uint8_t> packed;
};
// A tone and its start on the host's clock; hostClock is when it was sent. `newSound`: the
// tone begins a sound rather than going on with one (a sweep is one sound).
struct ToneMessage {
  double hostClock = 0;
  double start = 0;
  double frequency = 0;
  double ticks = 0;
  bool newSound = true;
};
// Host to peer: the tones queued since the last of these, at most MaxTonesPerMessage, which
// all take the message's hostClock. A sweep's tones are short and many, so each takes few
// bytes: a flag byte, its start only when it does not follow the tone before, its frequency
// in two bytes when it is whole hertz, its length only when it differs from the tone before.
struct Tones {
  double hostClock = 0;
  std::vector<ToneMessage> tones;
};
constexpr std::size_t MaxTonesPerMessage = 256;
// A host holds the tones it was given this long at most before they go, together: the
// guest plays them far enough behind the host's clock that the wait costs nothing.
constexpr double ToneBatchSeconds = 0.1;
// Guest to host: keys typed, as PollKey returns them.
struct Keys {
  std::vector<std::string> keys;
};
// A pad press inside a script line: a button, held for holdSeconds (0: a tap), pressed
// before the line's key of that number.
struct PadStep {
  std::uint8_t button = 0;
  double holdSeconds = 0;
  std::uint16_t beforeKey = 0;
  bool operator==(const PadStep&) const = default;
};
// Guest to host: one line of a headless guest's script, for the host to run as its own.
// Lines are numbered 1, 2, 3 ... over the whole visit, so a line sent again after a lost
// connection is known and runs only once.
struct Line {
  enum class Kind : std::uint8_t { Keys = 1, Wait = 2 };
  Kind kind = Kind::Keys;
  std::vector<std::string> keys;
  std::vector<PadStep> pads;
  double seconds = 0;
  std::uint32_t number = 0;
};
// Host to guest: the guest's line of that number has run; the frame sent before this shows
// its outcome.
struct LineDone {
  std::uint32_t number = 0;
};
// Either way: leaving.
struct Bye {};

using Message = std::variant<Hello, Join, Welcome, Refused, Frame, Tones, Keys, Line, LineDone, Bye>;

std::vector<std::uint8_t> Encode(const Message& message, std::uint32_t sequence);

struct Decoded {
  Message message;
  std::uint32_t sequence = 0;
};
// Decodes one message of at most maxBytes; false with the reason when it is not a whole,
// well-formed message of this version.
bool Decode(const std::uint8_t* data, std::size_t size, std::size_t maxBytes, Decoded& decoded, std::string& error);

// A key as PollKey returns it: one character other than NUL, or NUL plus a scan code 1..127.
bool WellFormedKey(const std::string& key);

}  // namespace console::net
