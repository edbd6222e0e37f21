/*
 * Serves lines out of one buffer: NextLine takes from it and calls Fill once it is used up, and
 * Fill reads, keeps a copy where needed and checks limit and size. Both ways of opening end in
 * Start, which chooses between seeking back and copying. Rewind belongs after NextLine has come to
 * the end of the input, since bytes not yet read would be missing from the copy.
 */
#include "console/files/line_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/files/file_system.h"

namespace console {
namespace {

constexpr std::size_t ReadChunk = 64 * 1024;

bool WriteAll(int descriptor, const char* bytes, std::size_t count) {
  // write may take fewer bytes than asked, so the rest is offered again.
  while (count > 0) {
    // A piece at a time: Windows counts the bytes of one write in an unsigned int.
    const ssize_t put = write(descriptor, bytes, static_cast<unsigned>(std::min(count, ReadChunk)));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

LineFile::~LineFile() {
  if (owned_ && descriptor_ >= 0) close(descriptor_);
  if (copy_ >= 0) close(copy_);
}

bool LineFile::Open(const std::string& path, std::size_t limit, FileFault& fault) {
  const int descriptor = OpenForReading(path, fault);
  return descriptor >= 0 && Start(descriptor, true, limit, fault);
}

bool LineFile::OpenDescriptor(int descriptor, std::size_t limit, FileFault& fault) {
  return Start(descriptor, false, limit, fault);
}

bool LineFile::Start(int descriptor, bool owned, std::size_t limit, FileFault& fault) {
  // Set before the checks below, so that the destructor closes a descriptor from Open even when
  // Start fails.
  descriptor_ = descriptor;
  owned_ = owned;
  limit_ = limit;
  buffer_.resize(ReadChunk);
  struct stat status {};
  if (!StatReadableDescriptor(descriptor, status, fault)) return false;
  plain_ = S_ISREG(status.st_mode);
  if (plain_) {
    start_ = lseek(descriptor, 0, SEEK_CUR);
    size_ = status.st_size;
    // A regular file that cannot tell its position is copied like a pipe.
    plain_ = start_ >= 0;
  }
  if (!plain_) {
    copy_ = NamelessFile();
    if (copy_ < 0) {
      fault = FileFault{false, false, "cannot be kept to be read again: " + ReasonFor(errno, true)};
      return false;
    }
    copying_ = true;
  }
  return true;
}

void LineFile::Fail(const std::string& reason) {
  failed_ = true;
  fault_ = FileFault{false, false, reason};
}

bool LineFile::Fill() {
  if (read_ > limit_) return false;
  for (;;) {
    const ssize_t got = read(descriptor_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Fail(ReasonFor(errno, false));
      return false;
    }
    if (got == 0) return false;
    // The whole piece is kept, bytes past the limit too, so that a second reading meets the limit
    // again.
    if (copying_ && !WriteAll(copy_, buffer_.data(), static_cast<std::size_t>(got))) {
      Fail("cannot be kept to be read again: " + ReasonFor(errno, true));
      return false;
    }
    read_ += static_cast<std::size_t>(got);
    // A plain file read twice must read the same both times; one that grows, or whose size
    // the system does not tell (as in /proc), may not.
    if (plain_ && start_ + static_cast<long long>(read_) > size_) {
      Fail("changed its size while it was read");
      return false;
    }
    next_ = 0;
    end_ = static_cast<std::size_t>(got);
    // With a limit of 100 and a first piece of 130 bytes, end_ becomes 100. Whole lines may still
    // wait in the buffer when more_ is set, so it explains a stop only once NextLine has returned
    // false.
    if (read_ > limit_) {
      // The bytes up to the limit still count; nothing after them is read.
      end_ -= read_ - limit_;
      more_ = true;
    }
    return true;
  }
}

bool LineFile::NextLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    // A last line without '\n' still counts, but not one cut short by the limit or a fault.
    if (next_ == end_ && !Fill()) return any && !failed_ && !more_;
    any = true;
    const char* from = buffer_.data() + next_;
    const void* newline = std::memchr(from, '\n', end_ - next_);
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(newline) - from);
      line.append(from, length);
      next_ += length + 1;
      return true;
    }
    line.append(from, end_ - next_);
    next_ = end_;
  }
}

bool LineFile::Rewind(FileFault& fault) {
  if (plain_) {
    struct stat status {};
    // Begun at byte 100 of a 500-byte file, the first reading must have counted 400 bytes.
    if (fstat(descriptor_, &status) != 0 || status.st_size != size_ || size_ != start_ + static_cast<long long>(read_)) {
      fault = FileFault{false, false, "changed its size while it was read"};
      return false;
    }
    if (lseek(descriptor_, static_cast<off_t>(start_), SEEK_SET) < 0) {
      fault = FileFault{false, false, ReasonFor(errno, false)};
      return false;
    }
  } else {
    // From now on the copy is the file.
    if (owned_) close(descriptor_);
    descriptor_ = copy_;
    owned_ = true;
    // descriptor_ owns the copy now; left set, copy_ would be closed a second time by the
    // destructor.
    copy_ = -1;
    copying_ = false;
    if (lseek(descriptor_, 0, SEEK_SET) < 0) {
      fault = FileFault{false, false, ReasonFor(errno, false)};
      return false;
    }
  }
  read_ = 0;
  // Equal positions make NextLine fill the buffer anew instead of serving bytes of the first
  // reading.
  next_ = end_ = 0;
  more_ = failed_ = false;
  return true;
}

}  // namespace console
