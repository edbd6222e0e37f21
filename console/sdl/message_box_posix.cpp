#include "console/sdl/message_box.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace console {
namespace {

// Whether a stop request is pending: SIGTERM or SIGINT (SDL turns them into a quit), or the
// window closed.
bool StopRequested() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

// How often the wait for the box looks for a stop request besides waking for a signal: a
// signal that comes just before the wait starts is seen this late at most.
constexpr int LookMilliseconds = 250;

}  // namespace

// SDL's box waits for its button in a process of its own, and its wait for that process
// goes on through every signal. So the box is shown from a child of ours, in a process
// group of its own, which a stop request ends together with SDL's box process.
void ShowMessageBox(Uint32 kind, const char* title, const std::string& text, SDL_Window* window) {
  const pid_t child = fork();
  if (child < 0) {
    SDL_ShowSimpleMessageBox(kind, title, text.c_str(), window);
    return;
  }
  if (child == 0) {
    setpgid(0, 0);
    SDL_ShowSimpleMessageBox(kind, title, text.c_str(), window);
    _exit(0);
  }
  setpgid(child, child);  // as the child does, whichever runs first
  // Wakes when the child ends; without it (an old kernel) the looks alone notice that.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
    if (StopRequested()) {
      kill(-child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    pollfd wait{ended, POLLIN, 0};
    if (ended >= 0) {
      poll(&wait, 1, LookMilliseconds);  // a signal ends it early (EINTR)
    } else {
      poll(nullptr, 0, LookMilliseconds);
    }
  }
  if (ended >= 0) close(ended);
}

}  // namespace console
