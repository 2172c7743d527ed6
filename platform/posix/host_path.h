// DOS paths on the Unix file system: drive Z: is "/", a part names the
// entry of that exact name or else the one whose valid 8.3 name equals it
// without regard to case.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace talvex {

constexpr int kRootDrive = 'Z' - 'A';

struct HostPath {
  DosStatus status;       // error 2 when only the last part is missing
  std::string directory;  // host directory that holds the last part
  std::string lastPart;   // the last part as the DOS path gives it
  std::string path;       // host path of the entry, when it exists
};

// A path without a drive is on Z:; one without a leading separator is
// taken from the working directory.
HostPath MapDosPath(std::string_view dosPath);

// The DOS attribute bits of an entry: directory, read-only from the owner
// write bit, hidden and system from user.DOSATTRIB and a leading dot.
std::uint8_t DosAttributes(const std::string& hostPath, std::string_view name,
                           const struct stat& status);

// The entries in the directory whose valid 8.3 names match the pattern,
// upper case, sorted, with their attributes.
DosResult<std::vector<FoundEntry>> FindMatches(const std::string& directory, std::string_view pattern);

}  // namespace talvex
