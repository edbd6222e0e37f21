#include "console/sdl/message_box.h"

namespace console {

// Windows' box is the window's own: a close of the program ends it with the process.
void ShowMessageBox(Uint32 kind, const char* title, const std::string& text, SDL_Window* window) {
  SDL_ShowSimpleMessageBox(kind, title, text.c_str(), window);
}

}  // namespace console
