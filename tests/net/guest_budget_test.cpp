// What a guest takes from a host that knows the code but sends what it likes: a message
// never costs the guest more than a fixed budget, and one that asks for more ends the
// session with the reason, before anything is unpacked.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <zstd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "console/net/frame_mirror.h"
#include "console/net/join_code.h"
#include "console/net/net_guest.h"
#include "net/stranger.h"

using namespace console::net;
using strangers::Seconds;

namespace {

constexpr char Code[] = "K7MQ2X9RTB4W";
constexpr double Patience = 30;

// A host that carries the handshake through as a real one does, then sends the test's messages.
class FakeHost {
 public:
  FakeHost() {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    host_ = enet_host_create(&address, 2, 1, 0, 0);
    host_->maximumPacketSize = 4 * MaxHostMessageBytes;
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
  }
  ~FakeHost() { enet_host_destroy(host_); }
  std::uint16_t Port() const { return port_; }

  // Lets the first peer in; true once the whole screen has gone to it.
  bool Admit() {
    FillRandom(salt_);
    key_ = KeyOfCode(Code, salt_);
    Nonce challenge;
    FillRandom(challenge);
    ENetEvent event;
    for (const double end = Seconds() + Patience; Seconds() < end;) {
      if (enet_host_service(host_, &event, 10) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        peer_ = event.peer;
        Send(Hello{salt_, challenge});
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        Decoded decoded;
        std::string error;
        const bool read = Decode(event.packet->data, event.packet->dataLength, MaxGuestMessageBytes, decoded, error);
        enet_packet_destroy(event.packet);
        const Join* join = read ? std::get_if<Join>(&decoded.message) : nullptr;
        if (join == nullptr) return false;
        Send(Welcome{HostAnswer(key_, challenge, join->nonce)});
        session_ = SessionKeyOf(key_, challenge, join->nonce);
        sealed_ = true;
        Send(WholeFrame(Screen(MirrorWidth * MirrorHeight, 3), 1.0));
        return true;
      }
    }
    return false;
  }
  void Send(const Message& message) { SendBytes(Encode(message, next_++)); }
  void SendBytes(std::vector<std::uint8_t> bytes) {
    if (sealed_) bytes = Seal(session_, true, bytes);
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  void Service(double seconds) {
    ENetEvent event;
    for (const double end = Seconds() + seconds; Seconds() < end;) {
      if (enet_host_service(host_, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(event.packet);
      }
    }
  }

 private:
  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  ENetPeer* peer_ = nullptr;
  Salt salt_{};
  CodeKey key_{};
  SessionKey session_{};
  bool sealed_ = false;
  std::uint32_t next_ = 0;
};

// Zeros packed as a frame's pixels are, in one zstd frame that tells its unpacked size
// when `sizeKnown`; streamed a megabyte at a time, so a bomb costs the test no memory.
std::vector<std::uint8_t> Packed(std::size_t bytes, bool sizeKnown) {
  const std::vector<std::uint8_t> zeros(std::min<std::size_t>(bytes, 1 << 20), 0);
  std::vector<std::uint8_t> packed(ZSTD_compressBound(bytes));
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, sizeKnown ? 1 : 0);
  if (sizeKnown) ZSTD_CCtx_setPledgedSrcSize(context, bytes);
  ZSTD_outBuffer out{packed.data(), packed.size(), 0};
  for (std::size_t left = bytes; left > 0;) {
    const std::size_t chunk = std::min(left, zeros.size());
    left -= chunk;
    ZSTD_inBuffer in{zeros.data(), chunk, 0};
    while (in.pos < in.size) ZSTD_compressStream2(context, &out, &in, ZSTD_e_continue);
  }
  ZSTD_inBuffer none{nullptr, 0, 0};
  while (ZSTD_compressStream2(context, &out, &none, ZSTD_e_end) > 0) {
  }
  ZSTD_freeCCtx(context);
  packed.resize(out.pos);
  return packed;
}

// The message of a frame whose regions are whatever the case says (the encoder writes them
// as they are; only a reader judges them).
std::vector<std::uint8_t> FrameOf(std::vector<Region> regions, std::vector<std::uint8_t> packed, std::uint32_t sequence) {
  return Encode(Frame{2.0, false, std::move(regions), std::move(packed)}, sequence);
}

struct Case {
  const char* what;
  std::function<std::vector<std::uint8_t>(std::uint32_t sequence)> message;
  const char* why;  // in the reason the guest ends with
};

const Case Cases[] = {
    {"4,800 whole-screen regions, which would unpack to 700 MB",
     [](std::uint32_t sequence) {
       return FrameOf(std::vector<Region>(4800, Region{0, 0, 640, 480}), Packed(4800 * 640 * 480 / 2, true), sequence);
     },
     "too many regions"},
    {"regions that cover the screen twice",
     [](std::uint32_t sequence) {
       return FrameOf({{0, 0, 640, 480}, {0, 0, 640, 480}}, Packed(2 * 640 * 480 / 2, true), sequence);
     },
     "regions that cover more than the screen"},
    {"packed pixels that unpack to far more than the regions hold",
     [](std::uint32_t sequence) { return FrameOf({{0, 0, 16, 16}}, Packed(64 << 20, true), sequence); },
     "does not unpack"},
    {"packed pixels, not telling how much they unpack to, that fall short of the regions",
     [](std::uint32_t sequence) { return FrameOf({{0, 0, 16, 16}}, Packed(16 * 16 / 2 - 1, false), sequence); },
     "does not unpack"},
    {"packed pixels, not telling how much they unpack to, that go past the regions",
     [](std::uint32_t sequence) { return FrameOf({{0, 0, 16, 16}}, Packed(64 << 20, false), sequence); },
     "does not unpack"},
};

TEST(GuestBudget, AMessageThatAsksForMoreThanTheScreenEndsTheSessionUnopened) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    FakeHost fake;
    NetGuest guest(Seconds);
    bool admitted = false;
    std::thread admit([&] { admitted = fake.Admit(); });
    std::string error;
    const bool joined = guest.Join("127.0.0.1", fake.Port(), Code, Role::Guest, Patience, error);
    admit.join();
    ASSERT_TRUE(admitted && joined) << error;
    fake.SendBytes(c.message(3));  // after Hello, Welcome and the whole screen
    GuestNews news;
    Screen seen(MirrorWidth * MirrorHeight, 0);
    for (const double end = Seconds() + Patience; Seconds() < end && !news.ended;) {
      fake.Service(0.02);
      news = guest.Take(seen);
    }
    EXPECT_TRUE(news.ended);
    EXPECT_TRUE(news.endedInFault);
    EXPECT_NE(news.why.find(c.why), std::string::npos) << news.why;
    EXPECT_EQ(seen, Screen(MirrorWidth * MirrorHeight, 3)) << "the screen stays as it was";
  }
}

}  // namespace
