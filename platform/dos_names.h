// The rules of DOS names, each once: the separators and wildcards, the
// bytes DOS refuses in a name, a valid 8.3 name, a created name's case, and
// the wildcard matching of find first/next.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvex {

// The fields of an 8.3 name: a base of at most 8 characters, an extension
// of at most 3.
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// Both separate the parts of a DOS path.
constexpr std::string_view kSeparators = "\\/";
constexpr bool IsSeparator(char c) { return c == kSeparators[0] || c == kSeparators[1]; }

constexpr bool IsWildcard(char c) { return c == '*' || c == '?'; }

constexpr bool HoldsWildcard(std::string_view name) {
  for (char c : name)
    if (IsWildcard(c)) return true;
  return false;
}

// What follows the last separator of a path, or its drive.
constexpr std::string_view LastPartOf(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1]) && path[start - 1] != ':') --start;
  return path.substr(start);
}

// A name DOS makes shows in lower case, as short FAT names do: make.bat is
// then spelled as the shell is told to run it.
std::string CreatedName(std::string_view name);

// A byte that ResolveFileName refuses anywhere in a name: a control byte
// or one of "+,:;<=>[]|.
constexpr bool IsRefusedInName(char c) {
  return static_cast<unsigned char>(c) < 0x20 ||
         std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

// True for a name DOS could hold in a directory entry: a base of 1 to 8
// characters, optionally a dot and an extension of 1 to 3, no blanks,
// separators or wildcards and none of the bytes DOS refuses. Case does
// not matter.
bool IsValidShortName(std::string_view name);

// Matches a name against a pattern field by field (8 base, 3 extension),
// as DOS does: "*" fills the rest of its field with "?", "?" matches any
// character or the blank padding, letters match without regard to case.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

}  // namespace talvex
