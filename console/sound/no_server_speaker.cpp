// Systems without a sound server the console talks to: the window plays through its
// toolkit's audio.
#include "console/sound/server_speaker.h"

namespace console {

std::unique_ptr<ServerSpeaker> OpenServerSpeaker(std::function<double()> /*clock*/) { return nullptr; }

}  // namespace console
