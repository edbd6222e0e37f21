// Running a piece of the program to see how it stops.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/headless.h"

struct RunOutcome {
  int status;
  std::string errors;  // what the run wrote on standard error
};

// Runs the code under a fresh headless console (the screen starts empty).
inline RunOutcome RunAndCatchStop(const std::function<void()>& program) {
  testing::internal::CaptureStderr();
  const int status = RunWithScript("", program);
  return {status, testing::internal::GetCapturedStderr()};
}
