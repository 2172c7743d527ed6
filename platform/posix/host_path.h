// DOS paths on the Unix file system: drive Z: is "/", a part names the
// first entry in byte order whose name or Wine short name equals it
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

// Whether a DOS path can hold the name as it is: no blank, no separator,
// nothing that ResolveFileName refuses.
bool DosCanName(std::string_view name);

// The name by which DOS knows an entry it cannot name as it is, or the
// short name Wine gives a name that is not 8.3; empty for the others.
std::string ShortNameOf(std::string_view name);

// A path without a drive is on Z:; one without a leading separator is
// taken from the working directory.
HostPath MapDosPath(std::string_view dosPath);

// The DOS attribute bits of an entry: directory, read-only from the owner
// write bit, hidden and system from user.DOSATTRIB and a leading dot.
std::uint8_t DosAttributes(const std::string& hostPath, std::string_view name, const struct stat& status);

// The entries in the directory whose valid 8.3 names match the pattern,
// upper case, sorted, with their attributes.
DosResult<std::vector<FoundEntry>> FindMatches(const std::string& directory, std::string_view pattern);

}  // namespace talvex
