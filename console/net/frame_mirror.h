// The screen as it travels over the network: the regions of the 640 x 480 framebuffer that
// changed since the frame sent before, their pixels packed two to a byte and compressed
// together with zstd, or the whole screen for a peer that has just joined.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/net/net_message.h"

namespace console::net {

// Pixels of one screen, row by row, colour numbers 0..15.
using Screen = std::vector<std::uint8_t>;
constexpr int MirrorWidth = 640;
constexpr int MirrorHeight = 480;

// The frame that turns `before` into `after`; no regions when nothing changed. The regions
// are runs of changed 16 x 16 tiles along a row of tiles, each as tall as the rows below
// it that have the same run.
Frame FrameBetween(const Screen& before, const Screen& after, double hostClock);
// The frame that shows all of `screen`.
Frame WholeFrame(const Screen& screen, double hostClock);
// Draws a frame's regions into `screen`. False, leaving `screen` as it was, when the
// packed pixels do not unpack to exactly what the regions cover.
bool ApplyFrame(const Frame& frame, Screen& screen);

// The frames of one connection, as the host sends them: compressed as one stream, so each
// frame is packed against every frame before it on that connection. What a peer has been
// shown once (a room, a figure, the digits of a number) costs a few bytes when it comes
// back. The stream begins anew with each whole frame; the connection must keep the
// frames in order and lose none.
class FrameStream {
 public:
  FrameStream();
  ~FrameStream();
  FrameStream(const FrameStream&) = delete;
  FrameStream& operator=(const FrameStream&) = delete;
  Frame Whole(const Screen& screen, double hostClock);
  // No regions when nothing changed.
  Frame Between(const Screen& before, const Screen& after, double hostClock);

 private:
  struct Inside;
  std::unique_ptr<Inside> inside_;
};

// The peer's side of a FrameStream; it also takes frames packed on their own (WholeFrame,
// FrameBetween). Its memory is bounded whatever a host sends.
class FrameUnstream {
 public:
  FrameUnstream();
  ~FrameUnstream();
  FrameUnstream(const FrameUnstream&) = delete;
  FrameUnstream& operator=(const FrameUnstream&) = delete;
  // As ApplyFrame; a frame in part before the first whole one is refused.
  bool Apply(const Frame& frame, Screen& screen);

 private:
  struct Inside;
  std::unique_ptr<Inside> inside_;
};

}  // namespace console::net
