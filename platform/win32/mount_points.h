// Under Wine a Unix bind mount over a file shows nothing of itself to
// Windows' calls: the file mounted there looks like the entry. Only the
// mount table, which Wine lets a Windows program read, tells them apart.
#pragma once

#include <string_view>

namespace talvex::win32 {

// Whether what the handle has open is mounted at a place called `name`;
// never where there is no Unix mount table (Windows itself).
bool IsMountedAs(void* file, std::string_view name);

}  // namespace talvex::win32
