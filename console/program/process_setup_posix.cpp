/*
 * Ignores SIGPIPE, so writing to a closed pipe returns an error instead.
 */
#include <csignal>

#include "console/program/process_setup.h"

namespace console {

void PrepareProcess() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace console
