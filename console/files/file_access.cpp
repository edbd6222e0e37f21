/*
 * Reads and writes files through descriptors and turns failures into a FileFault whose text
 * follows the file's name. ReadFileBytes opens, checks and closes a file itself and leaves the
 * reading to ReadDescriptorBytes, which also serves a descriptor the caller already holds.
 * OutputFile wraps a descriptor in a buffered stream: Open, then Write as often as needed, then
 * Close, whose result matters because buffered bytes may fail only there.
 */
#include "console/files/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "console/files/file_system.h"

namespace console {
namespace {

constexpr std::size_t ReadChunk = 64 * 1024;

// Lowers only the first letter, so that a system message such as "File too large" reads on after
// the colon.
std::string Lowered(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// A permission error on the way to a file is the folder's, not the file's, when the folder
// may not be searched.
FileFault FaultFor(const std::string& path, int error, bool writing) {
  FileFault fault;
  fault.missing = error == ENOENT;
  fault.reason = ReasonFor(error, writing);
  // Opening for writing creates a missing file, so ENOENT points at the folder instead; `missing`
  // stays set even so.
  if (error == ENOENT && writing) {
    fault.reason = "cannot be made: its folder does not exist";
  } else if (error == EACCES) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    if (FolderMayNotBeSearched(folder)) {
      fault.reason = "cannot be reached: the folder " + folder + " may not be searched (permission denied)";
      fault.folderDenied = true;
    }
  }
  return fault;
}

// What a file that is not a plain file is, or "" for a plain file.
std::string NotAPlainFile(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  const std::string special = SpecialFileKind(mode);
  return special.empty() ? "is not a file" : special;
}

// Reads until the end, the limit or an error. False with errno set on an error.
bool ReadAll(int descriptor, std::size_t limit, std::string& bytes, bool& more) {
  bytes.clear();
  more = false;
  char chunk[ReadChunk];
  for (;;) {
    const ssize_t got = read(descriptor, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    // `bytes` never grows past `limit`, so this cannot wrap below zero. At exactly the limit the
    // loop reads on: with a limit of 100, a file of 100 bytes then meets the end and leaves `more`
    // false, while one of 101 overruns the room and sets it.
    const std::size_t room = limit - bytes.size();
    if (static_cast<std::size_t>(got) > room) {
      bytes.append(chunk, room);
      more = true;
      return true;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string ReasonFor(int error, bool writing) {
  const std::string doing = writing ? "cannot be written: " : "cannot be read: ";
  switch (error) {
    case ENOENT: return "does not exist";
    case EACCES:
    case EPERM: return doing + "permission denied";
    case EISDIR: return "is a folder";
    case ELOOP: return "is a symbolic link that loops";
    case ENOTDIR: return "lies under something that is not a folder";
    case ENAMETOOLONG: return "has a name too long for the system";
    case ENXIO: return writing ? "is a FIFO that nobody reads" : doing + "no such device";
    case EPIPE: return doing + "its reader has closed it (broken pipe)";
    case ENOSPC: return doing + "no space left on the device";
    case EROFS: return doing + "the file system is read-only";
    case EBADF: return "is closed";
    default: return doing + Lowered(std::strerror(error));
  }
}

bool IsPlainFile(const std::string& path, FileFault& fault) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    fault = FaultFor(path, errno, false);
    return false;
  }
  const std::string what = NotAPlainFile(status.st_mode);
  if (what.empty()) return true;
  fault = FileFault{false, false, what};
  return false;
}

int OpenForReading(const std::string& path, FileFault& fault) {
  const int descriptor = OpenFile(path, OpenPurpose::ReadStream);
  if (descriptor < 0) fault = FaultFor(path, errno, false);
  return descriptor;
}

bool StatReadableDescriptor(int descriptor, struct stat& status, FileFault& fault) {
  if (fstat(descriptor, &status) != 0) {
    fault = FileFault{false, false, ReasonFor(errno, false)};
    return false;
  }
  // On POSIX a folder can be opened for reading and only the read itself would fail, so it is
  // caught here.
  if (S_ISDIR(status.st_mode)) {
    fault = FileFault{false, false, "is a folder"};
    return false;
  }
  return true;
}

bool ReadDescriptorBytes(int descriptor, std::size_t limit, std::string& bytes, bool& more, FileFault& fault) {
  struct stat status {};
  if (!StatReadableDescriptor(descriptor, status, fault)) return false;
  if (!ReadAll(descriptor, limit, bytes, more)) {
    fault = FileFault{false, false, ReasonFor(errno, false)};
    return false;
  }
  return true;
}

bool ReadFileBytes(const std::string& path, std::size_t limit, ReadableKind kind, std::string& bytes,
                   bool& more, FileFault& fault) {
  // Opening a FIFO for reading waits for a writer; a picture file must never do that.
  const int descriptor =
      OpenFile(path, kind == ReadableKind::RegularFile ? OpenPurpose::ReadPlain : OpenPurpose::ReadStream);
  if (descriptor < 0) {
    fault = FaultFor(path, errno, false);
    return false;
  }
  struct stat before {};
  bool read = false;
  // Asks the open descriptor rather than the path, so the answer describes the very file that is
  // read even if the name passes to another meanwhile.
  if (fstat(descriptor, &before) != 0) {
    fault = FileFault{false, false, ReasonFor(errno, false)};
  } else if (kind == ReadableKind::RegularFile && !NotAPlainFile(before.st_mode).empty()) {
    fault = FileFault{false, false, NotAPlainFile(before.st_mode)};
  } else if (kind == ReadableKind::RegularFile && !MakeBlocking(descriptor)) {
    fault = FileFault{false, false, ReasonFor(errno, false)};
  } else {
    read = ReadDescriptorBytes(descriptor, limit, bytes, more, fault);
  }
  if (read && S_ISREG(before.st_mode)) {
    struct stat after {};
    const auto size = static_cast<std::size_t>(before.st_size);
    // The size must be the same before and after, and the bytes read must agree with it: size 100
    // with limit 40 needs 40 bytes and `more` set. A file that reports size 0 yet yields 50 bytes
    // fails.
    const bool sizeKept = fstat(descriptor, &after) == 0 && after.st_size == before.st_size &&
                          bytes.size() == std::min(size, limit) && (more || size <= limit);
    if (!sizeKept) {
      fault = FileFault{false, false, "changed its size while it was read"};
      read = false;
    }
  }
  // The failures after the open set the fault and fall through to here instead of returning, so
  // this one close serves them all.
  close(descriptor);
  return read;
}

OutputFile::~OutputFile() {
  // Closes what Close() did not; an error here is lost, so a caller who needs the outcome calls
  // Close() first.
  if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::Fail(int error) {
  if (failed_) return;
  failed_ = true;
  fault_ = FileFault{false, false, ReasonFor(error, true)};
}

bool OutputFile::Open(const std::string& path, FileFault& fault) {
  // Non-blocking only for the open itself: a FIFO without a reader fails at once (ENXIO).
  const int descriptor = OpenFile(path, OpenPurpose::Write);
  if (descriptor < 0) {
    fault = FaultFor(path, errno, true);
    return false;
  }
  // fdopen takes over the descriptor, and from then on fclose closes it; when either step fails it
  // must still be closed here. The reason is built from errno before close can overwrite it.
  if (!MakeBlocking(descriptor) || (file_ = fdopen(descriptor, "wb")) == nullptr) {
    fault = FileFault{false, false, ReasonFor(errno, true)};
    close(descriptor);
    return false;
  }
  failed_ = false;
  fault_ = {};
  return true;
}

bool OutputFile::Write(std::string_view text) {
  if (failed_ || file_ == nullptr) return false;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
  return !failed_;
}

bool OutputFile::Close() {
  if (file_ == nullptr) return !failed_;
  if (std::fflush(file_) != 0) Fail(errno);
  // fclose runs even after a failed flush, since the stream must be released; Fail then keeps the
  // flush's reason.
  if (std::fclose(file_) != 0) Fail(errno);
  file_ = nullptr;
  return !failed_;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, FileFault& fault) {
  OutputFile file;
  if (!file.Open(path, fault)) return false;
  // If Write fails, Close is skipped and the destructor closes the stream. Open has already
  // emptied the file, so a failure may leave it short or empty.
  if (!file.Write(bytes) || !file.Close()) {
    fault = file.fault();
    return false;
  }
  return true;
}

}  // namespace console
