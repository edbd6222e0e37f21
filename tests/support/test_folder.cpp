#include "support/test_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <system_error>

TestFolder::TestFolder() {
  // The test's name in the folder's name tells whose leftovers a crashed run left behind.
  std::string name = "snorvels-test";
  if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
    name += std::string("-") + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
  }
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder " << pattern;
    return;
  }
  path_ = pattern;
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
