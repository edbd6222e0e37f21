// A headless console for the length of a benchmark: graphics mode, no script, polls that
// simply find no key.
#pragma once

#include "console/backend.h"
#include "console/console.h"
#include "console/headless/headless_backend.h"

class BenchConsole {
 public:
  BenchConsole() : backend_(Settings()) {
    console::UseBackend(&backend_);
    console::SetGraphicsMode();
  }
  ~BenchConsole() { console::UseBackend(nullptr); }
  BenchConsole(const BenchConsole&) = delete;
  BenchConsole& operator=(const BenchConsole&) = delete;

 private:
  static console::HeadlessSettings Settings() {
    console::HeadlessSettings settings;
    settings.endWhenScriptRunsOut = false;
    return settings;
  }
  console::HeadlessBackend backend_;
};
