/*
 * Narrows a view of the line down to the trimmed value and copies only that into a string.
 */
#include "driver/setting_value.h"

#include <cstring>

#include "termination/allocation_site.h"

namespace talvex {

std::string GetSettingValue(std::string_view currentLine, std::size_t equalsPos, bool slashMode,
                            CallSite where) {
  // The 1-based position of the "=" is also the 0-based index of the byte behind it: 4 in "lib=a".
  std::string_view value = currentLine.substr(equalsPos);
  const std::size_t first = value.find_first_not_of(' ');
  value = first == std::string_view::npos ? std::string_view() : value.substr(first);
  // In an empty value nothing is found, and npos + 1 wraps to 0.
  value = value.substr(0, value.find_last_not_of(' ') + 1);
  const AllocationSite site(where);
  std::string settingValue(value);
  if (slashMode) {
    char* const end = settingValue.data() + settingValue.size();
    for (char* at = settingValue.data();
         (at = static_cast<char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)))) != nullptr;)
      *at++ = '/';
  }
  return settingValue;
}

}  // namespace talvex
