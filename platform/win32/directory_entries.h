// The one walk over a directory's entries.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/code_pages.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {

// Calls `each` with every entry of the directory (a Windows path ending
// in a separator): false, the last error set, for one that cannot be listed.
template <class Each>
bool ForEachEntry(const std::string& directory, Each each) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = sys::FindFirstFileW(Wide(directory + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  do each(entry);
  while (sys::FindNextFileW(search, &entry));
  sys::FindClose(search);
  return true;
}

}  // namespace talvex::win32
