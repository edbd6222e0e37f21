// Reading the files the program is handed (picture files, the key script) and writing the
// ones it makes (tone log, screenshots, dumps), so that every way a file can fail ends in a
// reason a person can act on instead of an exception or a silent loss.
//
// Reasons read on after the file's name: "PLAATJES.ZV in /data " + "is a folder".
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace console {

// Why a file could not be used.
struct FileFault {
  bool missing = false;        // nothing under that name (the folders on the way do exist)
  bool folderDenied = false;   // the folder that holds it may not be searched
  std::string reason;    // "does not exist", "is a folder", "cannot be read: permission denied" ...
};

enum class ReadableKind {
  RegularFile,  // only a plain file will do; a FIFO or a device is refused without blocking
  AnyStream,    // a plain file, a pipe, a FIFO or a device; only a folder is refused
};

// Reads the file into `bytes`, at most `limit` bytes. `more` tells whether the file held more
// than that. A plain file must keep its size while it is read: one that grows or shrinks
// meanwhile (or whose size the system does not tell, as in /proc) is refused. False with the
// fault when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::size_t limit, ReadableKind kind, std::string& bytes,
                   bool& more, FileFault& fault);
// Whether a plain file stands under the name, links followed, without opening it; else false
// with the fault (missing, a folder, a FIFO, a device, a link that loops, a folder on the
// way that may not be searched).
bool IsPlainFile(const std::string& path, FileFault& fault);
// What an already open descriptor is, in `status`; false with the fault when the system does
// not tell or it is a folder, which cannot be read as a stream of bytes.
bool StatReadableDescriptor(int descriptor, struct stat& status, FileFault& fault);
// The same for an already open descriptor (standard input); only a folder is refused.
bool ReadDescriptorBytes(int descriptor, std::size_t limit, std::string& bytes, bool& more, FileFault& fault);
// Opens the file for reading, waiting for a writer if it is a FIFO: the descriptor, or -1
// with the fault.
int OpenForReading(const std::string& path, FileFault& fault);

// A file the program writes, every write checked: once one fails the file stays failed and
// keeps the first reason. Close() reports whether everything reached the file, close
// included. A FIFO that nobody reads is refused at once rather than blocking the run.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::string& path, FileFault& fault);
  bool IsOpen() const { return file_ != nullptr; }
  // False once a write has failed; the fault says why.
  bool Write(std::string_view text);
  bool Close();
  const FileFault& fault() const { return fault_; }

 private:
  void Fail(int error);
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  FileFault fault_;
};

// Writes the whole file at once (a dump, a screenshot); false with the fault on any failure.
bool WriteWholeFile(const std::string& path, std::string_view bytes, FileFault& fault);

// The reason for an error number, worded for a file: "cannot be read: permission denied".
std::string ReasonFor(int error, bool writing);

}  // namespace console
