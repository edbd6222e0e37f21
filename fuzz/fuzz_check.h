// What the fuzz targets share: a property check that stops the run so the fuzzer keeps the
// input, a headless console for the length of one input, and standard error kept quiet
// while the program under test prints the fatal stops the input is meant to provoke.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/headless/headless_backend.h"

// A broken property is a crash: libFuzzer saves the input, a corpus replay fails.
#define FUZZ_CHECK(condition, what)                                                    \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, what, #condition);   \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)

// A fresh headless console: graphics mode, empty keyboard, clock at 0, the given script.
class FuzzConsole {
 public:
  explicit FuzzConsole(std::vector<console::ScriptLine> script = {}, bool endWhenScriptRunsOut = false) {
    console::HeadlessSettings settings;
    settings.script = std::move(script);
    settings.endWhenScriptRunsOut = endWhenScriptRunsOut;
    backend_ = std::make_unique<console::HeadlessBackend>(std::move(settings));
    console::UseBackend(backend_.get());
    console::SetGraphicsMode();
  }
  ~FuzzConsole() { console::UseBackend(nullptr); }
  FuzzConsole(const FuzzConsole&) = delete;
  FuzzConsole& operator=(const FuzzConsole&) = delete;

 private:
  std::unique_ptr<console::HeadlessBackend> backend_;
};

// Takes what the program writes on standard error until the object goes, so the messages
// of the stops an input provokes can be checked and do not bury the fuzzer's own report.
class CapturedErrors {
 public:
  CapturedErrors();
  ~CapturedErrors();
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  // What was written so far.
  std::string Text();

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};
