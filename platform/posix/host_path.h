// DOS paths on the Unix file system: drive Z: is "/", and a part names the
// entry spelled exactly as it, else the first in byte order whose name or
// Wine short name equals it without regard to case.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace talvex {

constexpr int kRootDrive = 'Z' - 'A';

// How much a lookup of a path's last part finds out.
enum class Lookup {
  kEntry,      // the entry it names
  kEveryMatch  // also how many entries it names, for what DOS writes or deletes
};

struct HostPath {
  DosStatus status;         // error 2 when only the last part is missing
  std::string directory;    // host directory that holds the last part
  std::string lastPart;     // the last part as the DOS path gives it
  std::string name;         // the entry's name on disk, when it exists
  std::string path;         // host path of the entry, when it exists
  std::size_t matches = 0;  // entries the last part names (at most 1 unless every match was asked for)
};

// Whether a DOS path can hold the name as it is: no blank, separator,
// control byte or byte of 80h and above, nothing that ResolveFileName
// refuses, and no dot at the end.
bool DosCanName(std::string_view name);

// The name by which DOS knows an entry it cannot name as it is, or the
// short name Wine gives a name that is not 8.3; empty for the others.
std::string ShortNameOf(std::string_view name);

// The working directory as DOS shows it: without the leading "/", each
// "/" a "\", and each part DOS cannot name by its short name.
DosResult<std::string> WorkingDirectoryInDosForm();

// A path without a drive is on Z:; one without a leading separator, or one
// that begins with the working directory as DOS shows it, is taken from
// the working directory itself, whatever others name like it above.
HostPath MapDosPath(std::string_view dosPath, Lookup lookup = Lookup::kEntry);

// The DOS attribute bits of an entry: directory, read-only from the owner
// write bit, hidden and system from user.DOSATTRIB and a leading dot.
std::uint8_t DosAttributes(const std::string& hostPath, std::string_view name, const struct stat& status);

// The entries in the mapped path's directory whose valid 8.3 names match
// its last part, upper case, sorted, with their attributes; only regular
// files and directories, as DOS has no other kind of file.
DosResult<std::vector<FoundEntry>> FindMatches(const HostPath& mapped);

}  // namespace talvex
