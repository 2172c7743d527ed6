// Find first and next on Windows: the entries of a directory that match a
// DOS pattern by their 8.3 names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace talvex::win32 {

// The entries of the directory (a Windows path ending in a separator)
// whose 8.3 name (the short name, or the name itself when it is one)
// matches the pattern, upper case, with their DOS attributes, in the order
// Windows lists them; only disk files and directories.
DosResult<std::vector<FoundEntry>> FindMatches(const std::string& directory, std::string_view namePattern);

}  // namespace talvex::win32
