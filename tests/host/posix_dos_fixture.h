// A Linux host started in a fresh directory, for the host's own tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/lookup.h"
#include "platform/posix/posix_dos.h"
#include "tests/support/fresh_directory.h"

namespace talvex::testing {

using posix::HeldDirectory;
using posix::MapDosPath;
using posix::PosixDos;
using posix::UnixPath;

class PosixDosTest : public testing::FreshDirectoryTest {
 protected:
  // A host started in the directory, which it holds from then on.
  PosixDos& StartIn(const std::filesystem::path& directory) {
    std::filesystem::current_path(directory);
    started_.reset();
    held_.reset();
    held_.emplace().DosForm();  // taken at the first name resolved, as the driver's start does
    return started_.emplace(1, argv_);
  }
  UnixPath Map(const std::string& dosPath) { return MapDosPath(held_ ? *held_ : heldAtStart_, dosPath); }

  char* argv_[1] = {const_cast<char*>("talvex")};
  PosixDos dos_{1, argv_};
  HeldDirectory heldAtStart_;
  std::optional<PosixDos> started_;
  std::optional<HeldDirectory> held_;
};

}  // namespace talvex::testing
