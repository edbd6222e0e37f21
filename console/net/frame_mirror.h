// The screen as it travels over the network: the regions of the 640 x 480 framebuffer that
// changed since the frame sent before, their pixels packed two to a byte and compressed
// together with zstd, or the whole screen for a peer that has just joined.
#pragma once

#include <cstdint>
#include <vector>

#include "console/net/net_message.h"

namespace console::net {

// Pixels of one screen, row by row, colour numbers 0..15.
using Screen = std::vector<std::uint8_t>;
constexpr int MirrorWidth = 640;
constexpr int MirrorHeight = 480;

// The frame that turns `before` into `after`; no regions when nothing changed. The regions
// are runs of changed 16 x 16 tiles, row of tiles by row of tiles.
Frame FrameBetween(const Screen& before, const Screen& after, double hostClock);
// The frame that shows all of `screen`.
Frame WholeFrame(const Screen& screen, double hostClock);
// Draws a frame's regions into `screen`. False, leaving `screen` as it was, when the
// packed pixels do not unpack to exactly what the regions cover.
bool ApplyFrame(const Frame& frame, Screen& screen);

}  // namespace console::net
