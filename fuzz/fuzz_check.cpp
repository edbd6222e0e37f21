/*
 * Swaps descriptor 2 for a temporary file and back, catching both std::cerr and stdio output.
 */
#include "fuzz_check.h"

#include <unistd.h>

#include <iostream>

CapturedErrors::CapturedErrors() {
  std::cerr.flush();
  std::fflush(stderr);
  file_ = std::tmpfile();
  FUZZ_CHECK(file_ != nullptr, "a file for standard error");
  saved_ = dup(STDERR_FILENO);
  dup2(fileno(file_), STDERR_FILENO);
}

CapturedErrors::~CapturedErrors() {
  // Flushed before the swap back, or buffered text would reach the real standard error.
  std::cerr.flush();
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  std::fclose(file_);
}

std::string CapturedErrors::Text() {
  std::cerr.flush();
  std::fflush(stderr);
  std::string text;
  // Descriptor 2 shares this file's offset; reading to the end puts later writes behind the
  // earlier text.
  std::rewind(file_);
  char buffer[512];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, file_)) text.append(buffer, read);
  return text;
}
