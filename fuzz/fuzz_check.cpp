#include "fuzz_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

QuietErrors::QuietErrors() {
  std::cerr.flush();
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDERR_FILENO);
    close(null);
  }
}

QuietErrors::~QuietErrors() {
  std::cerr.flush();
  std::fflush(stderr);
  if (saved_ >= 0) {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
}
