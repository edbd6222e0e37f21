#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console/program/process_setup.h"

namespace console {
namespace {

// A windowed program started from a console window has no standard streams of its own;
// where the one that started it has a console, the streams it lacks are that console's.
void UseParentConsole() {
  const bool lacksOutput = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
  const bool lacksError = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
  const bool lacksInput = GetStdHandle(STD_INPUT_HANDLE) == nullptr;
  if (!lacksOutput && !lacksError && !lacksInput) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (lacksOutput) std::freopen("CONOUT$", "w", stdout);
  if (lacksError) std::freopen("CONOUT$", "w", stderr);
  if (lacksInput) std::freopen("CONIN$", "r", stdin);
}

}  // namespace

// Windows has no SIGPIPE: a write to a pipe whose reader has gone fails by itself. The
// streams are binary, so that a script given on standard input reads as its bytes and the
// lines written ("join code: ...") end in "\n" alone, as on Linux; a console window takes
// "\n" for a new line too.
void PrepareProcess() {
  UseParentConsole();
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace console
