// The game as people play it: a scaled window, the keyboard by physical key place, the
// speaker as a square wave, and the monotonic clock.
#pragma once

#include <memory>

#include "console/backend.h"
#include "console/run_settings.h"

namespace console {

// nullptr when no display can be opened.
std::unique_ptr<Backend> OpenSdlWindow(const WindowSettings& settings);

}  // namespace console
