// Under Wine a Unix bind mount over a file shows nothing of itself to
// Windows' calls: the file mounted there looks like the entry. Only the
// mount table, which Wine lets a Windows program read, tells them apart.
#pragma once

#include <string_view>

#include "platform/win32/file_identity.h"

namespace talvex::win32 {

// Whether what the handle has open is mounted as the entry `name` of the
// directory; never where there is no Unix mount table (Windows itself).
bool IsMountedAs(void* file, const FileIdentity& directory, std::string_view name);

}  // namespace talvex::win32
