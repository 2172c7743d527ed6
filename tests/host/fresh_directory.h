// A fresh directory that is the working directory of a host test.
#pragma once

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace talvex::testing {

class FreshDirectoryTest : public ::testing::Test {
 protected:
  FreshDirectoryTest() {
    char pattern[] = "/tmp/talvex-host-XXXXXX";
    root_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~FreshDirectoryTest() override {
    std::filesystem::current_path(previous_);
    std::filesystem::permissions(root_, std::filesystem::perms::all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(root_);
  }
  void Touch(const std::string& name, const char* dosAttributes = nullptr) {
    std::filesystem::create_directories(std::filesystem::path(root_ / name).parent_path());
    std::ofstream(root_ / name) << "x";
    if (dosAttributes != nullptr) {
      ASSERT_EQ(setxattr((root_ / name).c_str(), "user.DOSATTRIB", dosAttributes, strlen(dosAttributes), 0),
                0);
    }
  }
  // The full DOS path of a name relative to the directory.
  std::string DosPath(const std::string& relative) const {
    std::string path = "Z:" + (root_ / relative).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  // The host path of an entry below the working directory, which is
  // reached from the process's own directory, not by name.
  static std::string Here(const std::string& relative) { return "./" + relative; }

  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace talvex::testing
