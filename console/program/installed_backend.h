// The backend is the console's for the length of a run, however the run ends; a run of the
// program on it.
#pragma once

#include "console/backend.h"
#include "console/console.h"
#include "console/program/program.h"
#include "console/run_settings.h"

namespace console {

class InstalledBackend {
 public:
  explicit InstalledBackend(Backend& backend) { UseBackend(&backend); }
  ~InstalledBackend() { UseBackend(nullptr); }
  InstalledBackend(const InstalledBackend&) = delete;
  InstalledBackend& operator=(const InstalledBackend&) = delete;
};

// Runs the program on the backend to its end; returns the exit status.
inline int RunOn(Backend& backend, const ProgramParts& parts, const RunSettings& settings) {
  const InstalledBackend installed(backend);
  try {
    parts.run(settings);
    backend.AtProgramEnd();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

}  // namespace console
