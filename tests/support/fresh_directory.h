// A fresh directory that is the working directory of a host test.
#pragma once

#include <sys/xattr.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace talvex::testing {

class FreshDirectoryTest : public ::testing::Test {
 protected:
  FreshDirectoryTest() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(root_); }
  ~FreshDirectoryTest() override { std::filesystem::current_path(previous_); }
  void Touch(const std::string& name, const char* dosAttributes = nullptr) {
    directory_.Write(name, "x");
    if (dosAttributes != nullptr) {
      ASSERT_EQ(setxattr((root_ / name).c_str(), "user.DOSATTRIB", dosAttributes, strlen(dosAttributes), 0),
                0);
    }
  }
  // The full DOS path of a name relative to the directory.
  std::string DosPath(const std::string& relative) const { return directory_.DosPath(relative); }
  // The host path of an entry below the working directory, which is
  // reached from the process's own directory, not by name.
  static std::string Here(const std::string& relative) { return "./" + relative; }

  // Not an 8.3 name: the host shows a long one as it is, too.
  const TempDir directory_{"talvex-host-"};
  const std::filesystem::path root_ = directory_.path();
  const std::filesystem::path previous_;
};

}  // namespace talvex::testing
