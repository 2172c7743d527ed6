#include "platform/posix/names.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/dos_pattern.h"
#include "platform/posix/wine_short_name.h"

namespace talvex {
namespace {

// A blank, a separator, a wildcard and what ResolveFileName refuses in a
// name; Wine hashes each of them.
constexpr std::string_view kUnnamable = " \\\"+,:;<=>[]|*?";

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

// Byte 7Fh is shown as itself, as Wine shows it.
bool DosCanName(std::string_view name) {
  return !name.ends_with('.') && std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x80 || kUnnamable.find(c) != std::string_view::npos;
  });
}

std::string ShortNameOf(std::string_view name) {
  return DosCanName(name) ? WineShortName(name) : WineHashedName(name);
}

std::string SearchNameOf(std::string_view name) {
  return IsValidShortName(name) && DosCanName(name) ? std::string(name) : ShortNameOf(name);
}

bool NamesEntry(std::string_view part, std::string_view name) {
  if (EqualIgnoringAsciiCase(part, name)) return true;
  // Only a short name holds "~"; most lookups need no hash.
  return part.find('~') != std::string_view::npos && EqualIgnoringAsciiCase(part, ShortNameOf(name));
}

bool KeepsCase(std::string_view part) {
  return std::any_of(part.begin(), part.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace talvex
