// A line of news over the picture, in a box of its own: what a window shows beside the game
// (the host is waited for, the guest is lost), drawn on a copy of the screen, never on the
// framebuffer itself, so what the game drew and what is mirrored and shot stay the game's.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Most characters a box takes: its width stays within the screen.
constexpr std::size_t MostNoticeCharacters = 76;

// Draws `text` (code page 437, MostNoticeCharacters at most) in a box in the middle of the
// 640 x 480 colour numbers `screen`: yellow on black, within a white edge.
void DrawNoticeBox(std::uint8_t* screen, std::string_view text);

}  // namespace console
