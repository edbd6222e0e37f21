#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "console/files/file_system.h"

namespace console {

// Windows opens files in text mode unless told otherwise, which would turn every "\n" of a
// screenshot or a dump into "\r\n"; and its handles pass to child processes unless marked.
int OpenFile(const std::string& path, OpenPurpose purpose) {
  constexpr int Always = _O_BINARY | _O_NOINHERIT;
  if (purpose == OpenPurpose::Write) return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | Always, _S_IREAD | _S_IWRITE);
  return _open(path.c_str(), _O_RDONLY | Always);
}

// Windows' file descriptors are never non-blocking.
bool MakeBlocking(int) { return true; }

// A Windows folder that can be listed can be searched.
bool FolderMayNotBeSearched(const std::string&) { return false; }

std::string SpecialFileKind(mode_t) { return ""; }

// The system removes a temporary file when its last descriptor closes.
int NamelessFile() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) {
    errno = ENOENT;
    return -1;
  }
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = (folder / ("snorvels-" + std::to_string(seed()))).string();
    const int descriptor = _open(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_TEMPORARY | _O_BINARY | _O_NOINHERIT,
                                 _S_IREAD | _S_IWRITE);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace console
