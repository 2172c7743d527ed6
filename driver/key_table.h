// The makefile keys and what a line that starts with one of them sets.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/ascii.h"

namespace talvex {

enum class KeyEffect {
  kIgnored,      // no key: the line changes nothing
  kCompilerDir,  // "comp", "rc": backslashes stay
  kConsoleApp,   // "cons": the value is not looked at
  kGuiApp,       // "gui": the value is not looked at
  kLibDir,       // "lib"
  kIncDir,       // "inc"
  kIconFile,     // "icon"
  kSourceFile,   // "file", "source"
};

inline constexpr std::array<std::pair<std::string_view, KeyEffect>, 9> kKeyTable{{
    {"comp", KeyEffect::kCompilerDir},
    {"rc", KeyEffect::kCompilerDir},
    {"cons", KeyEffect::kConsoleApp},
    {"gui", KeyEffect::kGuiApp},
    {"lib", KeyEffect::kLibDir},
    {"inc", KeyEffect::kIncDir},
    {"icon", KeyEffect::kIconFile},
    {"file", KeyEffect::kSourceFile},
    {"source", KeyEffect::kSourceFile},
}};

namespace key_table_detail {

constexpr bool StartsWithKey(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (LowerAscii(line[i]) != key[i]) return false;
  return true;
}

// Most lines start with none of the keys' letters; they are told at once.
inline constexpr std::array<bool, 256> kFirstLetters = [] {
  std::array<bool, 256> letters{};
  for (const auto& [key, effect] : kKeyTable) {
    letters[static_cast<unsigned char>(key[0])] = true;
    letters[static_cast<unsigned char>(key[0] - 'a' + 'A')] = true;
  }
  return letters;
}();

}  // namespace key_table_detail

// The row whose key is a prefix of the line, A to Z folded to a to z.
constexpr KeyEffect MatchKey(std::string_view line) {
  if (line.empty() || !key_table_detail::kFirstLetters[static_cast<unsigned char>(line[0])])
    return KeyEffect::kIgnored;
  for (const auto& [key, effect] : kKeyTable)
    if (key_table_detail::StartsWithKey(line, key)) return effect;
  return KeyEffect::kIgnored;
}

}  // namespace talvex
