#include "console/files/program_folder.h"

#include <filesystem>
#include <system_error>

namespace console {

std::string ProgramFolder() {
  // Linux names the binary that runs, links resolved, at /proc/self/exe.
  std::error_code error;
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !binary.is_absolute()) return {};
  return binary.parent_path().string();
}

}  // namespace console
