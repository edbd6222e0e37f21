// What a guest takes from a host that knows the code but sends what it likes: a message
// never costs the guest more than a fixed budget, and one that asks for more ends the
// session with the reason, before anything is unpacked.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <zstd.h>

#include <algorithm>
#include <functional>

#include "console/net/frame_mirror.h"
#include "console/net/net_guest.h"
#include "net/fake_host.h"
#include "net/stranger.h"

using namespace console::net;
using fake_host::FakeHost;
using fake_host::Patience;
using strangers::Seconds;

namespace {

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
    const std::string error = fake.AdmitGuest(guest);
    ASSERT_EQ(error, "");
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
