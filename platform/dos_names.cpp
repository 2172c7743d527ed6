/*
 * Checks 8.3 names and matches them against wildcard patterns. For a match, pattern and name are
 * both laid out as 11 characters, base then extension, in upper case and padded with blanks, so
 * that one comparison by position settles case, padding and wildcards. The validity check works on
 * the name as written instead.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"

namespace talvex {
namespace {

using FcbName = std::array<char, kBaseLength + kExtensionLength>;

bool IsShortNameCharacter(char c) {
  return c != ' ' && c != '.' && !IsSeparator(c) && !IsWildcard(c) && !IsRefusedInName(c);
}

void FillField(std::string_view text, char* field, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (i < text.size() && text[i] == '*') {
      for (; i < length; ++i) field[i] = '?';
      return;
    }
    field[i] = i < text.size() ? UpperAscii(text[i]) : ' ';
  }
}

FcbName ToFcbName(std::string_view name) {
  FcbName fcb{};
  const std::size_t dot = name.find('.');
  FillField(name.substr(0, dot), fcb.data(), kBaseLength);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  FillField(extension, fcb.data() + kBaseLength, kExtensionLength);
  return fcb;
}

}  // namespace

bool IsValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > kBaseLength) return false;
  // A dot needs an extension behind it, so AB. is refused while AB passes.
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kExtensionLength))
    return false;
  for (char c : base)
    if (!IsShortNameCharacter(c)) return false;
  for (char c : extension)
    if (!IsShortNameCharacter(c)) return false;
  return true;
}

std::string CreatedName(std::string_view name) { return LowerAsciiText(std::string(name)); }

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  const FcbName wanted = ToFcbName(pattern);
  const FcbName actual = ToFcbName(name);
  // Pattern A? matches the name A, because its ? falls on a padding blank.
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] != '?' && wanted[i] != actual[i]) return false;
  return true;
}

}  // namespace talvex
