// The lookup of a DOS path on Windows: a path within the current directory
// or one of its ancestors is taken from the held directory, never by the
// names it was shown by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/held_directory.h"

namespace talvex::win32 {

// A DOS path as Windows is to open it, in UTF-8.
struct WindowsPath {
  std::string path;
  // Where the parts begin that no name of the held directory vouches for.
  std::size_t typedFrom = 0;
  // One name directly in the held directory.
  bool inHeldDirectory = false;
};

// A path within the shown directory or one of its ancestors, from the
// held directory's final path as it is now; any other as it is.
WindowsPath MapDosPath(const HeldDirectory& held, std::string_view dosPath);

}  // namespace talvex::win32
