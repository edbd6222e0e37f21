// A file read a line at a time, twice over: the same lines both times, whether it is a plain
// file or a pipe that cannot be read twice, whatever its lines' lengths.
#include "console/files/line_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_folder.h"

namespace {

using console::FileFault;
using console::LineFile;

// Reads to the end, so a caller may go on to check failed() or more(), or start the second pass
// with Rewind.
std::vector<std::string> AllLines(LineFile& file) {
  std::vector<std::string> lines;
  std::string line;
  while (file.NextLine(line)) lines.push_back(line);
  return lines;
}

struct Case {
  const char* what;
  std::string text;
  std::vector<std::string> lines;
};

std::vector<Case> Cases() {
  const std::string wide(200000, 'w');  // longer than a piece read at once
  // A newline ends a line and does not begin another: "\n\na\n\n" has four newlines and gives four
  // lines, with no fifth empty one after the last.
  return {
      {"nothing", "", {}},
      {"a last line without its end", "a\nb", {"a", "b"}},
      {"blank lines", "\n\na\n\n", {"", "", "a", ""}},
      {"a line longer than a piece read at once", "x\n" + wide + "\ny\n", {"x", wide, "y"}},
      {"carriage returns kept for the parser", "a\r\nb\r\n", {"a\r", "b\r"}},
  };
}

TEST(LineFile, APlainFileReadsTheSameLinesTwice) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LineFile opens it.
    std::ofstream(folder.File("f"), std::ios::binary) << c.text;
    LineFile file;
    FileFault fault;
    ASSERT_TRUE(file.Open(folder.File("f"), 1 << 20, fault)) << fault.reason;
    EXPECT_EQ(AllLines(file), c.lines);
    EXPECT_FALSE(file.failed());
    ASSERT_TRUE(file.Rewind(fault)) << fault.reason;
    EXPECT_EQ(AllLines(file), c.lines);
  }
}

TEST(LineFile, APipeIsKeptAsItIsReadAndReadAgainFromTheCopy) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The writer needs its own thread because a pipe holds only a limited amount. The text with
    // the 200000-byte line overfills a pipe of the usual Linux size, so writing it all before
    // reading would block for good.
    std::thread writer([&] {
      std::size_t done = 0;
      while (done < c.text.size()) {
        // write may take fewer bytes than it was offered, so the loop goes on from the count
        // already done.
        const ssize_t put = write(ends[1], c.text.data() + done, c.text.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
      }
      // The reader sees the end of the text only when the write end is closed; without this
      // AllLines would wait forever.
      close(ends[1]);
    });
    LineFile file;
    FileFault fault;
    ASSERT_TRUE(file.OpenDescriptor(ends[0], 1 << 20, fault)) << fault.reason;
    EXPECT_EQ(AllLines(file), c.lines);
    writer.join();
    // The pipe is drained and its writer gone by now, so the second pass can only come from what
    // was kept during the first.
    ASSERT_TRUE(file.Rewind(fault)) << fault.reason;
    EXPECT_EQ(AllLines(file), c.lines);
    close(ends[0]);
  }
}

TEST(LineFile, NothingPastTheLimitIsRead) {
  TestFolder folder;
  std::ofstream(folder.File("f")) << "abc\ndef\nghi\n";
  // LIMIT | the whole lines within it | whether the file held more
  const struct {
    std::size_t limit;
    std::vector<std::string> lines;
    bool more;
  } cases[] = {{12, {"abc", "def", "ghi"}, false}, {11, {"abc", "def"}, true}, {5, {"abc"}, true}, {0, {}, true}};
  // The file is 12 bytes long. A limit of 11 cuts off just the last newline, and "ghi" is then
  // withheld although its letters fit; a limit of 5 ends after the "d" of "def", leaving "abc"
  // alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    LineFile file;
    FileFault fault;
    ASSERT_TRUE(file.Open(folder.File("f"), c.limit, fault));
    EXPECT_EQ(AllLines(file), c.lines);
    EXPECT_EQ(file.more(), c.more);
  }
}

TEST(LineFile, APlainFileThatGrowsBetweenTheReadsIsRefused) {
  TestFolder folder;
  std::ofstream(folder.File("f")) << "a\n";
  LineFile file;
  FileFault fault;
  ASSERT_TRUE(file.Open(folder.File("f"), 1 << 20, fault));
  AllLines(file);
  // Appending takes the file from 2 bytes to 4 while LineFile still has it open, after a complete
  // first pass.
  std::ofstream(folder.File("f"), std::ios::app) << "b\n";
  EXPECT_FALSE(file.Rewind(fault));
  EXPECT_EQ(fault.reason, "changed its size while it was read");
}

}  // namespace
