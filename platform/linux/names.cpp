/*
 * Derives DOS names from Unix ones through WineShortName and matches typed parts against them
 * without regard to ASCII case.
 */
#include "platform/linux/names.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/linux/wine_short_name.h"

namespace talvex::linux_host {

std::string DosShortNameOf(std::string_view name) {
  std::string shortName = WineShortName(name);
  if (!IsValidShortName(shortName)) shortName.clear();
  return shortName;
}

std::string SearchNameOf(std::string_view name) {
  // Both tests must pass for the name to stand; failing either leaves the short name, or empty.
  return IsValidShortName(name) && WineShowsAsItIs(name) ? std::string(name) : DosShortNameOf(name);
}

bool NamesEntry(std::string_view part, std::string_view name) {
  if (EqualIgnoringAsciiCase(part, name)) return true;
  // Only a short name holds "~"; most lookups need no hash.
  return part.find('~') != std::string_view::npos && EqualIgnoringAsciiCase(part, WineShortName(name));
}

bool KeepsCase(std::string_view part) {
  // Digits and "~" equal their own upper case, so "AB~1" gives false and "Ab~1" true.
  return std::any_of(part.begin(), part.end(), [](char c) { return UpperAscii(c) != c; });
}

}  // namespace talvex::linux_host
