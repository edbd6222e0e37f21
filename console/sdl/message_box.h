// A message box over the window that a stop request ends too: SIGTERM or SIGINT, or the
// window's own close, while the box waits for its button.
#pragma once

#include <SDL.h>

#include <string>

namespace console {

// Shows the box (SDL_MESSAGEBOX_ERROR or _INFORMATION) and returns once it is closed or the
// program is asked to stop; a stop request stays pending for the program to act on.
void ShowMessageBox(Uint32 kind, const char* title, const std::string& text, SDL_Window* window);

}  // namespace console
