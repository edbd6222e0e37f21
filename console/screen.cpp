/*
 * Holds the console's one screen, colour numbers row by row, and switches it between graphics and
 * text mode. Scrolling and clearing mark it changed; a backend reads it through Framebuffer and
 * clears that mark with MarkPresented. The program ends, in order or by a fatal stop, by a thrown
 * ProgramEnd with the exit status.
 */
#include <cstdio>
#include <cstring>
#include <iostream>

#include "console/console_state.h"
#include "console/cp437.h"

namespace console {
namespace detail {
ScreenState screen;
Backend* backend = nullptr;
RemoteConsole* remote = nullptr;

// The two ranges overlap, hence memmove. With 16 pixel rows to a text row, 464 rows move up and
// the last 16 become 0.
void ScrollUp() {
  constexpr int rowPixels = ScreenHeight / TextRows;
  std::memmove(&screen.pixels[0][0], &screen.pixels[rowPixels][0],
               sizeof(screen.pixels[0]) * (ScreenHeight - rowPixels));
  std::memset(&screen.pixels[ScreenHeight - rowPixels][0], 0, sizeof(screen.pixels[0]) * rowPixels);
  detail::MarkChanged();
}
}  // namespace detail

using detail::screen;

// The pointer is only stored, so the backend must outlive its use here.
void UseBackend(Backend* backend) {
  detail::backend = backend;
  detail::ResetKeyboard();
  detail::ResetTones();
  if (detail::heldKeys != nullptr) detail::heldKeys->reset();
  detail::ResetGamepadKeys();
}

Backend& CurrentBackend() {
  if (detail::backend == nullptr) {
    std::cerr << "The console has no backend.\n";
    throw ProgramEnd{1};
  }
  return *detail::backend;
}

// Every field takes its default, the cursor and the changed and unmirrored flags included, not the
// pixels alone.
void SetGraphicsMode() {
  screen = detail::ScreenState{};
}

void SetTextMode() {
  std::memset(screen.pixels, 0, sizeof(screen.pixels));
  screen.row = screen.column = 1;
  screen.wrapPending = false;
  screen.textMode = true;
  detail::MarkChanged();
  CurrentBackend().LeaveGraphics();
}

bool InTextMode() { return screen.textMode; }

void ClearScreen() {
  std::memset(screen.pixels, 0, sizeof(screen.pixels));
  screen.row = screen.column = 1;
  screen.wrapPending = false;
  detail::MarkChanged();
}

const std::uint8_t* Framebuffer() { return &screen.pixels[0][0]; }

std::uint8_t PixelAt(int x, int y) { return detail::OnScreen(x, y) ? screen.pixels[y][x] : 0; }

bool FrameChanged() { return screen.changed; }
void MarkPresented() { screen.changed = false; }
// Kept apart from changed, so presenting a frame does not make it count as mirrored.
bool FrameUnmirrored() { return screen.unmirrored; }
void MarkMirrored() { screen.unmirrored = false; }

void ShowRemoteScreen(const std::uint8_t* pixels) {
  std::memcpy(screen.pixels, pixels, sizeof(screen.pixels));
  detail::MarkChanged();
}

void FatalStop(std::string_view message, std::string_view detail) {
  std::string text = Utf8FromCp437(message);
  if (!detail.empty()) text += ": " + Utf8FromCp437(detail);
  std::cerr << text << std::endl;
  // The text is already on stderr, as the box may block. Without a backend the stop still works,
  // which CurrentBackend would not allow.
  if (detail::backend != nullptr) detail::backend->ShowFatalStop(text);
  throw ProgramEnd{1};
}

void IllegalFunctionCall() { FatalStop("Illegal function call"); }

void EndProgram() { throw ProgramEnd{0}; }

}  // namespace console
