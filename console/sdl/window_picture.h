// The framebuffer on the window's own surface: scaled in whole steps with nearest-neighbour
// pixels, centred with black bars around it, and after the first showing only the parts
// that changed are redrawn and sent to the display. No renderer: SDL's accelerated one runs
// on a software OpenGL where the machine has no GPU, whose many threads all wake for every
// frame, however little of it changed.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace console {

class WindowPicture {
 public:
  // False when the window has no surface to draw on.
  bool Open(SDL_Window* window);
  ~WindowPicture();
  // Shows the 640 x 480 colour numbers `frame`. `whole`: the window lost what it showed
  // (exposed, resized), so everything is drawn and sent again.
  void Show(const std::uint8_t* frame, bool whole);

 private:
  // The whole picture with its bars onto `target`; false when a surface could not be made.
  bool ShowWhole(SDL_Surface* target, const std::uint8_t* frame);

  SDL_Window* window_ = nullptr;
  // What the window shows now, in colour numbers with the palette.
  SDL_Surface* shown_ = nullptr;
  // The same in the window surface's pixel format, unscaled.
  SDL_Surface* converted_ = nullptr;
  // Where the picture lies on the window surface it was last drawn on.
  SDL_Surface* target_ = nullptr;
  SDL_Rect place_{};
  int scale_ = 1;
};

}  // namespace console
