// How a file name given to the program becomes a full DOS path.
#pragma once

#include <string>
#include <string_view>

#include "driver/program.h"
#include "termination/call_site.h"

namespace talvex {

struct ResolvedPath {
  std::string path;
  bool wildcard = false;  // the last part holds "*" or "?"
};

// Each of these ends a failing run at its caller's location, as a DOS
// call would, out of memory too.

// Drive, current directory, upper case, 8.3 parts, "." and ".." applied.
// Refused names end the run with "Bad file name"; a missing drive with
// "Device unavailable".
ResolvedPath ResolveFileName(Program& program, std::string_view name, CallSite where = CallSite::Current());

// The 8.3 name of the first ordinary file that matches, or empty.
std::string FindFirstMatch(Program& program, std::string_view name, CallSite where = CallSite::Current());

// "C:\" at the root, "C:\WORK\SRC" below it.
std::string CurrentDirectoryPath(Program& program, CallSite where = CallSite::Current());

}  // namespace talvex
