#include <windows.h>

#include <filesystem>
#include <string>

#include "console/files/program_folder.h"

namespace console {

std::string ProgramFolder() {
  // The exe's full name; a name longer than the buffer is cut, which the check below catches.
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  const std::filesystem::path binary(name);
  if (!binary.is_absolute()) return {};
  return binary.parent_path().string();
}

}  // namespace console
