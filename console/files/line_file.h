// A file read a line at a time, and read through twice: once to check it, once as its lines
// are used, without ever holding it whole. A plain file is read again from where it began;
// what cannot be read twice (a pipe, a FIFO, a terminal) is copied as it is read the first
// time into a file of its own that no folder shows, and read again from there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/files/file_access.h"

namespace console {

class LineFile {
 public:
  LineFile() = default;
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Opens the file under the name (a pipe or FIFO too; only a folder is refused), or an
  // open descriptor (standard input), which stays open after. At most `limit` bytes of it
  // are read. False with the fault.
  bool Open(const std::string& path, std::size_t limit, FileFault& fault);
  bool OpenDescriptor(int descriptor, std::size_t limit, FileFault& fault);
  // The next line, without its '\n'. False at the end, past the limit (more() tells) or on
  // a fault (failed() tells, fault() says why).
  bool NextLine(std::string& line);
  // Reads from the first line again. A plain file must have kept its size. False with the
  // fault.
  bool Rewind(FileFault& fault);

  bool more() const { return more_; }
  bool failed() const { return failed_; }
  const FileFault& fault() const { return fault_; }

 private:
  bool Start(int descriptor, bool owned, std::size_t limit, FileFault& fault);
  // Reads the next piece into the buffer; false at the end, past the limit or on a fault.
  bool Fill();
  void Fail(const std::string& reason);

  int descriptor_ = -1;
  bool owned_ = false;      // the descriptor is closed at the end
  bool plain_ = false;      // a plain file, read again by seeking back
  long long start_ = 0;     // where a plain file began (standard input may be part read)
  long long size_ = 0;      // a plain file's size when opened
  int copy_ = -1;           // what cannot be read twice, kept as it is read
  bool copying_ = false;
  std::size_t limit_ = 0;
  std::size_t read_ = 0;    // bytes read since the start
  std::vector<char> buffer_;
  std::size_t next_ = 0;    // in buffer_
  std::size_t end_ = 0;
  bool more_ = false;
  bool failed_ = false;
  FileFault fault_;
};

}  // namespace console
