// Runs the built talvex in a directory of its own and captures what it
// writes to standard output.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"

namespace talvex::testing {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::string& bytes, fs::perms perms = fs::perms::none) const;
  std::string Read(const std::string& name) const;
  // Names in the directory, sorted.
  std::vector<std::string> List() const;
  // "Z:\tmp\...", the directory as DOS sees it.
  std::string DosPath() const;

 private:
  fs::path path_;
};

// Callers name only the members they set; GCC warns about a member left
// out of a designated initialiser unless it has an initialiser of its own.
struct RunOptions {
  std::vector<std::string> arguments{};
  fs::path directory{};
  std::vector<std::string> environment{};  // added to PATH=/usr/bin:/bin
  std::optional<rlim_t> fileSizeLimit{};
};

// How the process finds its world beyond the options, for the few tests
// that need it.
struct Surroundings {
  bool outputReaderGone = false;              // standard output a pipe nobody reads
  std::vector<int> ignoredSignals{};          // ignored when the process starts
  std::optional<rlim_t> addressSpaceLimit{};  // standard error then goes to /dev/null
};

struct RunResult {
  int exitStatus = -1;
  std::string output;
};

RunResult RunTalvex(const RunOptions& options, const Surroundings& surroundings = {});
// Any command, with the options' directory, environment and limits.
RunResult RunProcess(const std::vector<std::string>& command, const RunOptions& options,
                     const Surroundings& surroundings = {});

// Installs a fixture script under a name, executable.
void InstallFixture(const std::string& fixture, const fs::path& destination);

}  // namespace talvex::testing
