#include "driver/setting_value.h"

#include <algorithm>

namespace talvex {

std::string GetSettingValue(std::string_view currentLine, std::size_t equalsPos, bool slashMode) {
  std::string_view value = currentLine.substr(equalsPos);
  const std::size_t first = value.find_first_not_of(' ');
  value = first == std::string_view::npos ? std::string_view() : value.substr(first);
  value = value.substr(0, value.find_last_not_of(' ') + 1);
  std::string settingValue(value);
  if (slashMode) std::replace(settingValue.begin(), settingValue.end(), '\\', '/');
  return settingValue;
}

}  // namespace talvex
