// The makefile keys and what a line that starts with one of them sets.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/build_settings.h"
#include "platform/ascii.h"

namespace talvex {

struct KeyRow {
  std::string_view key;
  std::string BuildSettings::*setting;
  // When set, the setting becomes this option and the line's value is not
  // looked at.
  std::string_view option;
  // The line's value is taken with backslashes turned into slashes.
  bool slashMode;
};

// Tested in this order.
inline constexpr std::array<KeyRow, 9> kKeyTable{{
    {"comp", &BuildSettings::compilerDir, "", false},
    {"rc", &BuildSettings::compilerDir, "", false},
    {"cons", &BuildSettings::appTypeOption, " -CONS", false},
    {"gui", &BuildSettings::appTypeOption, " -GUI", false},
    {"lib", &BuildSettings::libDir, "", true},
    {"inc", &BuildSettings::incDir, "", true},
    {"icon", &BuildSettings::iconFile, "", true},
    {"file", &BuildSettings::sourceFile, "", true},
    {"source", &BuildSettings::sourceFile, "", true},
}};

// The bytes a line with a key can begin with: most lines begin with none
// of them, and the reader passes those over without looking closer.
inline constexpr std::array<bool, 256> kKeyFirstBytes = [] {
  std::array<bool, 256> bytes{};
  for (const KeyRow& row : kKeyTable) {
    bytes[static_cast<unsigned char>(row.key[0])] = true;
    bytes[static_cast<unsigned char>(UpperAscii(row.key[0]))] = true;
  }
  return bytes;
}();

// The first row whose key is a prefix of the line, A to Z folded to a to
// z, or null.
constexpr const KeyRow* MatchKey(std::string_view line) {
  const auto startsWith = [line](std::string_view key) {
    if (line.size() < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
      if (LowerAscii(line[i]) != key[i]) return false;
    return true;
  };
  for (const KeyRow& row : kKeyTable)
    if (startsWith(row.key)) return &row;
  return nullptr;
}

}  // namespace talvex
