/*
 * Draws the console's palette-indexed frame into the window's surface, centred and enlarged by a
 * whole factor. A frame passes through two unscaled copies: shown_ keeps the indices last drawn,
 * and converted_ holds them in the window's pixel format. Show compares a new frame with shown_
 * and sends only the changed rectangles, using the scale and place that ShowWhole worked out for
 * the current surface. Open must succeed before Show is called.
 */
#include "console/sdl/window_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/colours.h"
#include "console/changed_rects.h"

namespace console {

bool WindowPicture::Open(SDL_Window* window) {
  window_ = window;
  shown_ = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 8, SDL_PIXELFORMAT_INDEX8);
  if (shown_ == nullptr) return false;
  SDL_Color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {Palette[i].red, Palette[i].green, Palette[i].blue, 255};
  SDL_SetPaletteColors(shown_->format->palette, colours, 0, 16);
  SDL_SetSurfaceBlendMode(shown_, SDL_BLENDMODE_NONE);
  // Asking for the surface here makes a failure show up at opening; the surface stays the window's
  // own, so the destructor leaves it alone.
  return SDL_GetWindowSurface(window_) != nullptr;
}

WindowPicture::~WindowPicture() {
  if (converted_ != nullptr) SDL_FreeSurface(converted_);
  if (shown_ != nullptr) SDL_FreeSurface(shown_);
}

bool WindowPicture::ShowWhole(SDL_Surface* target, const std::uint8_t* frame) {
  if (converted_ == nullptr || converted_->format->format != target->format->format) {
    if (converted_ != nullptr) SDL_FreeSurface(converted_);
    converted_ = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, target->format->BitsPerPixel,
                                                target->format->format);
    if (converted_ == nullptr) return false;
    SDL_SetSurfaceBlendMode(converted_, SDL_BLENDMODE_NONE);
  }
  // The largest whole scale that fits, at least 1 (a smaller window crops the picture).
  scale_ = std::max(1, std::min(target->w / ScreenWidth, target->h / ScreenHeight));
  // With a 320 by 200 screen, a 1000 by 700 surface gives scale 3 and place (20, 50). In a smaller
  // window the offsets turn negative, which crops evenly on both sides.
  place_ = {(target->w - ScreenWidth * scale_) / 2, (target->h - ScreenHeight * scale_) / 2, ScreenWidth * scale_,
            ScreenHeight * scale_};
  target_ = target;
  for (int y = 0; y < ScreenHeight; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(shown_->pixels) + y * shown_->pitch, frame + y * ScreenWidth, ScreenWidth);
  }
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_BlitSurface(shown_, nullptr, converted_, nullptr);
  // SDL writes the clipped rectangle back, so a copy keeps place_ intact for later partial
  // updates.
  SDL_Rect place = place_;
  SDL_BlitScaled(converted_, nullptr, target, &place);
  SDL_UpdateWindowSurface(window_);
  return true;
}

void WindowPicture::Show(const std::uint8_t* frame, bool whole) {
  // A resize or a change of mode gives the window a new surface.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  if (whole || target != target_ || converted_ == nullptr || converted_->format->format != target->format->format) {
    // A null target_ matches no surface, so the next call tries the whole picture again.
    if (!ShowWhole(target, frame)) target_ = nullptr;
    return;
  }
  const std::vector<PixelRect> changed = ChangedRects(static_cast<const std::uint8_t*>(shown_->pixels), frame);
  if (changed.empty()) return;
  std::vector<SDL_Rect> sent;
  sent.reserve(changed.size());
  for (const PixelRect& rect : changed) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      std::memcpy(static_cast<std::uint8_t*>(shown_->pixels) + y * shown_->pitch + rect.x,
                  frame + y * ScreenWidth + rect.x, rect.width);
    }
    const SDL_Rect from{rect.x, rect.y, rect.width, rect.height};
    SDL_Rect into = from;
    SDL_BlitSurface(shown_, &from, converted_, &into);
    // At scale 3 and place (20, 50), an 8 by 8 change at (8, 16) lands at (44, 98), 24 pixels
    // square.
    SDL_Rect to{place_.x + rect.x * scale_, place_.y + rect.y * scale_, rect.width * scale_, rect.height * scale_};
    SDL_BlitScaled(converted_, &from, target, &to);
    // What the blit clipped away at the window's edges is not sent.
    if (to.w > 0 && to.h > 0) sent.push_back(to);
  }
  if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
}

}  // namespace console
