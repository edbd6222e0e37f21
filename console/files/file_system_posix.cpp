/*
 * Carries out the file calls with POSIX ones: the purpose picks the open flags, and a failed open
 * leaves its errno for the caller.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/files/file_system.h"

namespace console {

int OpenFile(const std::string& path, OpenPurpose purpose) {
  switch (purpose) {
    case OpenPurpose::ReadPlain: return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    case OpenPurpose::ReadStream: return open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Without O_NONBLOCK a FIFO with no reader would hold up the open; with it the open fails with
    // ENXIO.
    case OpenPurpose::Write: return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  }
  errno = EINVAL;
  return -1;
}

bool MakeBlocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool FolderMayNotBeSearched(const std::string& folder) {
  // A missing folder fails the check too, but with ENOENT, so it does not count as denied.
  return faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES;
}

std::string SpecialFileKind(mode_t mode) { return S_ISSOCK(mode) ? "is a socket, not a file" : ""; }

int NamelessFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/snorvels-XXXXXX";
  const int descriptor = mkostemp(name.data(), O_CLOEXEC);
  // Once unlinked the file has no name, and the system frees it when its last descriptor closes.
  if (descriptor >= 0) unlink(name.c_str());
  return descriptor;
}

}  // namespace console
