// The files district's few calls that differ between systems: how a file is opened, and
// what the system can tell of a folder or a special file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace console {

enum class OpenPurpose {
  ReadPlain,   // must not wait for a writer (a FIFO opens at once); set blocking again after
  ReadStream,  // a FIFO waits for its writer
  Write,       // made or emptied; a FIFO without a reader fails at once
};

// The descriptor of the file, in binary and kept from child processes; -1 with errno.
int OpenFile(const std::string& path, OpenPurpose purpose);
// Makes reads and writes of the descriptor wait again; false with errno.
bool MakeBlocking(int descriptor);
// Whether the folder exists but may not be searched, so that the files in it cannot be
// reached whatever their own permissions.
bool FolderMayNotBeSearched(const std::string& folder);
// What a special file that is none of a plain file, a folder, a FIFO or a device is ("is a
// socket, not a file"), or "" when the system has no such kind.
std::string SpecialFileKind(mode_t mode);
// A file of our own in the folder for temporary files that no folder shows: it lives as
// long as the descriptor. -1 with errno.
int NamelessFile();

}  // namespace console
