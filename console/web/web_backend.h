// The game on a web page: a canvas for the picture, the keyboard by physical key place, the
// Gamepad API's pads, WebAudio for the speaker and the page's monotonic clock. The page's
// own script (page.js) owns the canvas, the events, the audio and the boxes over the page;
// the backend talks to it through a few calls, and rests, while the program waits, until
// the page has an event for it or the moment the program is due (emscripten's ASYNCIFY
// lets a blocking wait of the program give the browser its turn).
#pragma once

#include <memory>

#include "console/backend.h"
#include "console/run_settings.h"

namespace console {

std::unique_ptr<Backend> OpenWebPage(const WindowSettings& settings);

}  // namespace console
