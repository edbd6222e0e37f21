// A folder of the test's own under the temporary folder ($TMPDIR, else /tmp), made fresh and
// removed with everything in it when the object goes. Tests write their files only there,
// so tests side by side, two checkouts and other users of the machine never meet.
#pragma once

#include <filesystem>
#include <string>

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
