// The value of a makefile line: what stands behind its first "=".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "termination/call_site.h"

namespace talvex {

// Cuts the bytes after the "=" at 1-based `equalsPos`, trims spaces (0x20
// only) from both ends and, when `slashMode` is set, turns every backslash
// into a slash. Out of memory for the value reports the caller's location.
std::string GetSettingValue(std::string_view currentLine, std::size_t equalsPos, bool slashMode,
                            CallSite where = CallSite::Current());

}  // namespace talvex
