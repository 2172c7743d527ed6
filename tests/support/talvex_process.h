// Runs the built talvex in a directory of its own and captures what it
// writes to standard output.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"

namespace talvex::testing {

namespace fs = std::filesystem;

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
  // Processes its user may have; as root it runs as a user of its own
  // (kOwnUser), for whom the limit counts.
  std::optional<rlim_t> processLimit{};
};

// The user a process limit is counted for when the suite runs as root.
inline constexpr uid_t kOwnUser = 60999;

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
