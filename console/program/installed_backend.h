// The backend is the console's for the length of a run, however the run ends.
#pragma once

#include "console/backend.h"
#include "console/console.h"

namespace console {

class InstalledBackend {
 public:
  explicit InstalledBackend(Backend& backend) { UseBackend(&backend); }
  ~InstalledBackend() { UseBackend(nullptr); }
  InstalledBackend(const InstalledBackend&) = delete;
  InstalledBackend& operator=(const InstalledBackend&) = delete;
};

}  // namespace console
