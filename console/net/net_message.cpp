/*
 * Turns messages into bytes and back. Encode writes a six-byte header (version, type, sequence
 * number) and lets the variant choose the WriteFields overload for the rest; Decode checks the
 * size and the header, then hands one Reader to the function for that type. The fields carry no
 * names or tags, so each write and read pair must keep the same order and widths. The read
 * functions run on after a failure, since the Reader keeps the first reason, and Finish at the end
 * of Decode decides whether the message is taken.
 */
#include "console/net/net_message.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "console/console.h"

namespace console::net {
namespace {

// These numbers go over the wire, so a new type belongs at the end; one put in between would
// renumber those after it. TypeOfIndex must follow the variant's order as well.
enum class Type : std::uint8_t {
  Hello = 1, Join, Welcome, Refused, Frame, Tone, Keys, Line, LineDone, Bye,
};

// The type number of each alternative of Message, in the variant's order.
constexpr Type TypeOfIndex[] = {Type::Hello, Type::Join, Type::Welcome, Type::Refused, Type::Frame,
                                Type::Tone,  Type::Keys, Type::Line,    Type::LineDone, Type::Bye};

// Collects a message's bytes. Numbers go low byte first by shifting, whatever the machine's own
// order: 640 (0x0280) becomes 80 02. Sizes and counts are narrowed without a check, so callers
// keep them within their fields.
class Writer {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value));
    U16(static_cast<std::uint16_t>(value >> 16));
  }
  void U64(std::uint64_t value) {
    U32(static_cast<std::uint32_t>(value));
    U32(static_cast<std::uint32_t>(value >> 32));
  }
  // The double's own bits are sent, so the other side gets exactly the same number; the tones'
  // tests for equality rest on that.
  void Real(double value) { U64(std::bit_cast<std::uint64_t>(value)); }
  void Bytes(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
  template <std::size_t N>
  void Bytes(const std::array<std::uint8_t, N>& data) { Bytes(data.data(), N); }
  // The length goes first because a key has one or two bytes and the first of two is zero, so no
  // end mark could serve.
  void Key(const std::string& key) {
    U8(static_cast<std::uint8_t>(key.size()));
    Bytes(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads fields off the front; the first field that does not fit (or fails its check)
// leaves the reason and makes every later read fail too.
class Reader {
 public:
  // The bytes are borrowed, not copied, and must outlive the Reader.
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}
  bool Fail(std::string reason) {
    if (error_.empty()) error_ = std::move(reason);
    return false;
  }
  // On failure `out` is left as it was, so the number readers below return the zero they began
  // with.
  bool Take(void* out, std::size_t size, const char* what) {
    if (!error_.empty()) return false;
    if (left_ < size) return Fail(std::string("cut short in ") + what);
    std::memcpy(out, data_, size);
    data_ += size;
    left_ -= size;
    return true;
  }
  std::uint8_t U8(const char* what) {
    std::uint8_t b = 0;
    Take(&b, 1, what);
    return b;
  }
  std::uint16_t U16(const char* what) {
    std::uint8_t b[2] = {};
    Take(b, 2, what);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  std::uint32_t U32(const char* what) {
    // The low half is read in a statement of its own: C++ does not fix which side of | is
    // evaluated first, and the halves must come off in order.
    const std::uint32_t low = U16(what);
    return low | static_cast<std::uint32_t>(U16(what)) << 16;
  }
  std::uint64_t U64(const char* what) {
    const std::uint64_t low = U32(what);
    return low | static_cast<std::uint64_t>(U32(what)) << 32;
  }
  // A finite real within [low, high].
  double Real(const char* what, double low, double high) {
    const std::uint64_t lowWord = U32(what);
    const double value = std::bit_cast<double>(lowWord | static_cast<std::uint64_t>(U32(what)) << 32);
    // After a failed read the value is not judged, so the first reason stands. A value out of
    // range is still returned; it is the recorded failure that gets the message refused.
    if (error_.empty() && !(std::isfinite(value) && value >= low && value <= high)) {
      Fail(std::string(what) + " out of range");
    }
    return value;
  }
  template <std::size_t N>
  void Bytes(std::array<std::uint8_t, N>& out, const char* what) { Take(out.data(), N, what); }
  // Only for a message's last field: it takes whatever is left, so Finish finds nothing over.
  std::vector<std::uint8_t> Rest() {
    std::vector<std::uint8_t> rest(data_, data_ + left_);
    left_ = 0;
    return rest;
  }
  std::string Key() {
    const std::uint8_t size = U8("a key");
    std::string key(size, '\0');
    if (size > 2) {
      Fail("a key longer than two bytes");
    } else {
      // A size of 0 reads nothing and then fails as no key, since WellFormedKey refuses an empty
      // one.
      Take(key.data(), size, "a key");
      if (error_.empty() && !WellFormedKey(key)) Fail("a key that is no key");
    }
    return key;
  }
  std::vector<std::string> KeyList() {
    const std::uint8_t count = U8("the key count");
    // The failure also keeps the loop below from starting, so a count that is too high reads no
    // keys at all.
    if (count > MaxKeysPerMessage) Fail("too many keys");
    std::vector<std::string> keys;
    for (std::uint8_t i = 0; i < count && error_.empty(); ++i) keys.push_back(Key());
    return keys;
  }
  bool Finish() {
    // Bytes left over mean that the two sides disagree about the layout, so they are an error too.
    if (error_.empty() && left_ != 0) Fail(std::to_string(left_) + " bytes too many");
    return error_.empty();
  }
  const std::string& error() const { return error_; }

 private:
  const std::uint8_t* data_;
  std::size_t left_;
  std::string error_;
};

constexpr double MaxClock = 1e9;  // seconds: decades of play

void WriteFields(Writer& out, const Hello& m) {
  out.Bytes(m.salt);
  out.Bytes(m.nonce);
  out.Bytes(m.places);
}
void WriteFields(Writer& out, const Join& m) {
  out.U8(static_cast<std::uint8_t>(m.role));
  out.Bytes(m.visit);
  out.Bytes(m.nonce);
  out.Bytes(m.answer);
  out.Bytes(m.place);
}
void WriteFields(Writer& out, const Welcome& m) { out.Bytes(m.answer); }
void WriteFields(Writer& out, const Refused& m) { out.U8(static_cast<std::uint8_t>(m.reason)); }
void WriteFields(Writer& out, const Frame& m) {
  out.Real(m.hostClock);
  out.U8(m.whole ? 1 : 0);
  out.U16(static_cast<std::uint16_t>(m.regions.size()));
  for (const Region& r : m.regions) {
    out.U16(r.x);
    out.U16(r.y);
    out.U16(r.width);
    out.U16(r.height);
  }
  // The packed pixels carry no length: they run to the end of the message, so no field can follow
  // them.
  out.Bytes(m.packed.data(), m.packed.size());
}
// The flags of a tone in a Tones message.
constexpr std::uint8_t FollowsTone = 1;    // starts where the tone before ends
constexpr std::uint8_t WholeHertz = 2;     // its frequency in two bytes
constexpr std::uint8_t SameLength = 4;     // as long as the tone before
constexpr std::uint8_t BeginsSound = 8;    // newSound
// 1 + 2 + 4 + 8 = 15; the reader refuses a flags byte with any other bit set.
constexpr std::uint8_t ToneFlags = FollowsTone | WholeHertz | SameLength | BeginsSound;

// Where a tone ends, as the console's tone queue makes the next one's start: the same sum
// of the same numbers, so a tone that follows it is told by its flag alone and exactly.
double EndOf(const ToneMessage& tone) { return tone.start + tone.ticks / console::TicksPerSecond; }
// Writer and reader both ask this, so they agree on the form: 440 goes in two bytes, 440.5 as a
// full real. NaN fails the comparisons and counts as not whole.
bool IsWholeHertz(double frequency) { return frequency >= 37 && frequency <= 32767 && std::floor(frequency) == frequency; }

// Each tone is written against the one before it, which saves most of its bytes. A first tone of
// 440 Hz takes 1 + 8 + 2 + 8 = 19 bytes; an 880 Hz tone of the same length that follows it has the
// flags 1 + 2 + 4 = 7 and takes 3. The clock is written once, for all the tones.
void WriteFields(Writer& out, const Tones& m) {
  out.Real(m.hostClock);
  out.U16(static_cast<std::uint16_t>(m.tones.size()));
  const ToneMessage* before = nullptr;
  for (const ToneMessage& tone : m.tones) {
    std::uint8_t flags = tone.newSound ? BeginsSound : 0;
    if (before != nullptr && tone.start == EndOf(*before)) flags |= FollowsTone;
    if (IsWholeHertz(tone.frequency)) flags |= WholeHertz;
    if (before != nullptr && tone.ticks == before->ticks) flags |= SameLength;
    out.U8(flags);
    if ((flags & FollowsTone) == 0) out.Real(tone.start);
    if ((flags & WholeHertz) != 0) {
      out.U16(static_cast<std::uint16_t>(tone.frequency));
    } else {
      out.Real(tone.frequency);
    }
    if ((flags & SameLength) == 0) out.Real(tone.ticks);
    before = &tone;
  }
}
void WriteFields(Writer& out, const Keys& m) {
  out.U8(static_cast<std::uint8_t>(m.keys.size()));
  for (const std::string& key : m.keys) out.Key(key);
}
void WriteFields(Writer& out, const Line& m) {
  out.U32(m.number);
  out.U8(static_cast<std::uint8_t>(m.kind));
  // A wait has no keys or pads, and ReadLine returns at the same point; a field added after this
  // is not sent for waits.
  if (m.kind == Line::Kind::Wait) {
    out.Real(m.seconds);
    return;
  }
  out.U8(static_cast<std::uint8_t>(m.keys.size()));
  for (const std::string& key : m.keys) out.Key(key);
  out.U8(static_cast<std::uint8_t>(m.pads.size()));
  for (const PadStep& pad : m.pads) {
    out.U8(pad.button);
    out.Real(pad.holdSeconds);
    out.U16(pad.beforeKey);
  }
}
void WriteFields(Writer& out, const LineDone& m) { out.U32(m.number); }
void WriteFields(Writer&, const Bye&) {}

Message ReadHello(Reader& in) {
  Hello m;
  in.Bytes(m.salt, "the salt");
  in.Bytes(m.nonce, "the challenge");
  in.Bytes(m.places, "the key of places");
  return m;
}
Message ReadJoin(Reader& in) {
  Join m;
  const std::uint8_t role = in.U8("the role");
  if (role != static_cast<std::uint8_t>(Role::Guest) && role != static_cast<std::uint8_t>(Role::Watcher)) {
    in.Fail("an unknown role");
  }
  m.role = static_cast<Role>(role);
  in.Bytes(m.visit, "the visit");
  in.Bytes(m.nonce, "the challenge");
  in.Bytes(m.answer, "the answer");
  in.Bytes(m.place, "the proof of the place");
  return m;
}
Message ReadWelcome(Reader& in) {
  Welcome m;
  in.Bytes(m.answer, "the answer");
  return m;
}
Message ReadRefused(Reader& in) {
  const std::uint8_t reason = in.U8("the reason");
  // The range test takes WrongCode as the lowest reason and TooSlow as the highest, so a reason
  // added outside them must move a bound here.
  if (reason < static_cast<std::uint8_t>(Refusal::WrongCode) || reason > static_cast<std::uint8_t>(Refusal::TooSlow)) {
    in.Fail("an unknown reason");
  }
  return Refused{static_cast<Refusal>(reason)};
}
Message ReadFrame(Reader& in) {
  Frame m;
  m.hostClock = in.Real("the clock", 0, MaxClock);
  const std::uint8_t whole = in.U8("the whole flag");
  if (whole > 1) in.Fail("a whole flag neither 0 nor 1");
  m.whole = whole == 1;
  const std::uint16_t count = in.U16("the region count");
  if (count > MaxRegionsPerFrame) in.Fail("too many regions");
  std::size_t covered = 0;
  for (std::uint16_t i = 0; i < count && in.error().empty(); ++i) {
    Region r;
    r.x = in.U16("a region");
    r.y = in.U16("a region");
    r.width = in.U16("a region");
    r.height = in.U16("a region");
    // The sums are made as int, so two 16-bit values cannot wrap round: x = 600 with a width of 41
    // gives 641 and is refused, while 40 just fits.
    if (in.error().empty() && (r.width == 0 || r.height == 0 || r.x + r.width > 640 || r.y + r.height > 480)) {
      in.Fail("a region off the screen");
    }
    // Areas are added up, so overlapping regions count twice. The cast matters because a region
    // that has just failed still gets here, and 65535 * 65535 does not fit an int.
    covered += static_cast<std::size_t>(r.width) * r.height;
    if (in.error().empty() && covered > ScreenPixels) in.Fail("regions that cover more than the screen");
    m.regions.push_back(r);
  }
  // A whole frame is held to one region over the full screen; the same area cut into several is
  // refused.
  if (in.error().empty() && m.whole &&
      !(m.regions.size() == 1 && m.regions[0] == Region{0, 0, 640, 480})) {
    in.Fail("a whole frame that is not the whole screen");
  }
  m.packed = in.Rest();
  return m;
}
// Each tone is read as it was written, and only in the one way it would be written, so a
// message taken is exactly its bytes.
Message ReadTones(Reader& in) {
  Tones m;
  m.hostClock = in.Real("the clock", 0, MaxClock);
  const std::uint16_t count = in.U16("the tone count");
  if (in.error().empty() && (count == 0 || count > MaxTonesPerMessage)) in.Fail("a tone count out of range");
  for (std::uint16_t i = 0; i < count && in.error().empty(); ++i) {
    // Fetched anew for each tone, as the push_back at the end of the loop may move the vector's
    // contents.
    const ToneMessage* before = m.tones.empty() ? nullptr : &m.tones.back();
    ToneMessage tone;
    tone.hostClock = m.hostClock;
    const std::uint8_t flags = in.U8("a tone's flags");
    if ((flags & ~ToneFlags) != 0) in.Fail("a tone's flags that are none");
    // A first tone has nothing to take its start or length from. Reading goes on to the end of
    // this round, which is why `before` is tested again below.
    if (before == nullptr && (flags & (FollowsTone | SameLength)) != 0) in.Fail("a first tone that follows none");
    tone.newSound = (flags & BeginsSound) != 0;
    if ((flags & FollowsTone) != 0) {
      if (before != nullptr) tone.start = EndOf(*before);
      // The start before and its length were each in range, but their sum can still pass MaxClock.
      // A start below zero cannot come out, as neither part is negative.
      if (!(tone.start <= MaxClock)) in.Fail("a tone's start out of range");
    } else {
      tone.start = in.Real("the tone's start", 0, MaxClock);
      if (in.error().empty() && before != nullptr && tone.start == EndOf(*before)) {
        in.Fail("a tone's start written out where it follows the tone before");
      }
    }
    if ((flags & WholeHertz) != 0) {
      tone.frequency = in.U16("the frequency");
      // Two bytes can hold 0 to 65535, so the limits of 37 and 32767 still have to be checked.
      if (in.error().empty() && !IsWholeHertz(tone.frequency)) in.Fail("a frequency out of range");
    } else {
      tone.frequency = in.Real("the frequency", 37, 32767);
      // 440 sent as a full real is refused: the writer would have used the two-byte form.
      if (in.error().empty() && IsWholeHertz(tone.frequency)) in.Fail("a whole frequency written out");
    }
    if ((flags & SameLength) != 0) {
      if (before != nullptr) tone.ticks = before->ticks;
    } else {
      tone.ticks = in.Real("the length", 0, 65535);
      if (in.error().empty() && before != nullptr && tone.ticks == before->ticks) {
        in.Fail("a length written out where it is the tone before's");
      }
    }
    m.tones.push_back(tone);
  }
  return m;
}
Message ReadKeys(Reader& in) {
  Keys m;
  m.keys = in.KeyList();
  return m;
}
Message ReadLine(Reader& in) {
  Line m;
  m.number = in.U32("the line's number");
  const std::uint8_t kind = in.U8("the line's kind");
  if (kind == static_cast<std::uint8_t>(Line::Kind::Wait)) {
    m.kind = Line::Kind::Wait;
    m.seconds = in.Real("the wait", 0, 1e7);
    // Keys and pads stay empty. Any bytes after the seconds are caught by Finish.
    return m;
  }
  if (kind != static_cast<std::uint8_t>(Line::Kind::Keys)) {
    in.Fail("an unknown kind of line");
    return m;
  }
  m.keys = in.KeyList();
  const std::uint8_t pads = in.U8("the pad count");
  if (pads > MaxKeysPerMessage) in.Fail("too many pad presses");
  for (std::uint8_t i = 0; i < pads && in.error().empty(); ++i) {
    PadStep pad;
    pad.button = in.U8("a pad press");
    pad.holdSeconds = in.Real("a pad hold", 0, 60);
    pad.beforeKey = in.U16("a pad press");
    // Buttons run from 0 to 11. `beforeKey` may equal the number of keys: with three keys, 0 to 3
    // are taken and 4 is refused.
    if (in.error().empty() && (pad.button >= 12 || pad.beforeKey > m.keys.size())) in.Fail("a pad press that is none");
    m.pads.push_back(pad);
  }
  return m;
}

}  // namespace

// A key is one byte other than zero, or a zero byte and a second one above zero. That second test
// is made on a plain char, so where char is signed the values from 128 up are refused. The zero in
// front is what tells the two forms apart.
bool WellFormedKey(const std::string& key) {
  if (key.size() == 1) return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0' && key[1] > 0;
}

std::vector<std::uint8_t> Encode(const Message& message, std::uint32_t sequence) {
  Writer out;
  out.U8(ProtocolVersion);
  // The variant's index is turned into the wire's number: index 0 is sent as 1, since the types
  // start there.
  out.U8(static_cast<std::uint8_t>(TypeOfIndex[message.index()]));
  out.U32(sequence);
  // An alternative of Message without a WriteFields overload does not compile here.
  std::visit([&](const auto& m) { WriteFields(out, m); }, message);
  return out.Take();
}

// On false, `error` has the reason and `decoded` may be partly filled, so the caller must not use
// it. On true, `error` is left untouched.
bool Decode(const std::uint8_t* data, std::size_t size, std::size_t maxBytes, Decoded& decoded, std::string& error) {
  if (size > maxBytes) {
    error = "a message of " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes);
    return false;
  }
  Reader in(data, size);
  const std::uint8_t version = in.U8("the header");
  const auto type = static_cast<Type>(in.U8("the header"));
  decoded.sequence = in.U32("the header");
  // Checked before the version, or a message cut short in its first byte would be reported as one
  // of version 0.
  if (!in.error().empty()) {
    error = in.error();
    return false;
  }
  if (version != ProtocolVersion) {
    error = "a message of protocol version " + std::to_string(version) + ", not " + std::to_string(ProtocolVersion);
    return false;
  }
  // Type has a fixed underlying type, so the cast from any byte is defined and an unknown number
  // ends up in the default.
  switch (type) {
    case Type::Hello: decoded.message = ReadHello(in); break;
    case Type::Join: decoded.message = ReadJoin(in); break;
    case Type::Welcome: decoded.message = ReadWelcome(in); break;
    case Type::Refused: decoded.message = ReadRefused(in); break;
    case Type::Frame: decoded.message = ReadFrame(in); break;
    case Type::Tone: decoded.message = ReadTones(in); break;
    case Type::Keys: decoded.message = ReadKeys(in); break;
    case Type::Line: decoded.message = ReadLine(in); break;
    case Type::LineDone: decoded.message = LineDone{in.U32("the line's number")}; break;
    case Type::Bye: decoded.message = Bye{}; break;
    default:
      error = "a message of unknown type " + std::to_string(static_cast<int>(type));
      return false;
  }
  // Failures from all the read functions surface here. A Bye has no fields, so it is taken only
  // when it is exactly the six header bytes.
  if (!in.Finish()) {
    error = in.error();
    return false;
  }
  return true;
}

}  // namespace console::net
