/*
 * Prints collected faults to standard error and writes byte buffers to files, with the outcome as
 * a bool.
 */
#include "tools/art/faults.h"

#include <fstream>
#include <iostream>

bool ReportFaults(const Faults& faults) {
  for (const std::string& fault : faults) std::cerr << fault << "\n";
  return !faults.empty();
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write failure still shows in the test below.
  out.close();
  if (!out) std::cerr << path.string() << ": cannot be written\n";
  return static_cast<bool>(out);
}
