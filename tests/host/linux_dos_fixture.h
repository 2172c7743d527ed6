// A Linux host started in a fresh directory, for the host's own tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/linux/linux_dos.h"
#include "platform/linux/lookup.h"
#include "tests/support/fresh_directory.h"

namespace talvex::testing {

using linux_host::HeldDirectory;
using linux_host::LinuxDos;
using linux_host::MapDosPath;
using linux_host::UnixPath;

class LinuxDosTest : public testing::FreshDirectoryTest {
 protected:
  // A host started in the directory, which it holds from then on.
  LinuxDos& StartIn(const std::filesystem::path& directory) {
    std::filesystem::current_path(directory);
    started_.reset();
    held_.reset();
    held_.emplace().DosForm();  // taken at the first name resolved, as the driver's start does
    return started_.emplace(1, argv_);
  }
  UnixPath Map(const std::string& dosPath) { return MapDosPath(held_ ? *held_ : heldAtStart_, dosPath); }

  char* argv_[1] = {const_cast<char*>("talvex")};
  LinuxDos dos_{1, argv_};
  HeldDirectory heldAtStart_;
  std::optional<LinuxDos> started_;
  std::optional<HeldDirectory> held_;
};

}  // namespace talvex::testing
