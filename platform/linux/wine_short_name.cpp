#include "platform/linux/wine_short_name.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "platform/ascii.h"
#include "platform/dos_names.h"

namespace talvex::linux_host {
namespace {

constexpr std::string_view kHashCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
constexpr std::u16string_view kInvalidInShortName = u"*?<>|\"+=,;[] \u00e5~.";
constexpr std::u16string_view kInvalidIn8Dot3 = u"*?<>|\"+=,;[] \u00e5:/\\";
constexpr char16_t kReplacement = 0xFFFD;

// Wine reads a Unix name as UTF-8 and folds case by the Unicode tables,
// as the C.UTF-8 locale does.
locale_t UnicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

// The name as the UTF-16 units that Wine hashes; a byte that starts no
// character is the replacement character. Only a name with a byte of 80h
// and above needs the locale loaded.
std::u16string Utf16(std::string_view name) {
  std::u16string units(name.begin(), name.end());
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return units;
  units.clear();
  const locale_t previous = uselocale(UnicodeLocale());
  std::mbstate_t state{};
  for (std::size_t i = 0; i < name.size();) {
    wchar_t code;
    const std::size_t length = std::mbrtowc(&code, name.data() + i, name.size() - i, &state);
    if (length == 0 || length > name.size() - i) {
      units += kReplacement;
      state = {};
      ++i;
      continue;
    }
    const auto point = static_cast<char32_t>(code);
    if (point >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(point);
    }
    i += length;
  }
  uselocale(previous);
  return units;
}

char16_t Lower(char16_t c) {
  if (c < 0x80) return static_cast<char16_t>(LowerAscii(static_cast<char>(c)));
  if (UnicodeLocale() == nullptr) return c;
  const wint_t lower = towlower_l(c, UnicodeLocale());
  return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

bool IsInvalidInShortName(char16_t c) {
  return c > 0x7F || kInvalidInShortName.find(c) != std::u16string_view::npos;
}

bool IsLegal8Dot3(std::u16string_view name) {
  if (name.size() > 12) return false;
  if (!name.empty() && name[0] == '.') return name == u"." || name == u"..";
  std::size_t dot = std::u16string_view::npos;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] > 0x7F || kInvalidIn8Dot3.find(name[i]) != std::u16string_view::npos) return false;
    if (name[i] == '.') {
      if (dot != std::u16string_view::npos) return false;
      dot = i;
    }
  }
  if (dot == std::u16string_view::npos) return name.size() <= 8;
  return dot <= 8 && name.size() - dot > 1 && name.size() - dot < 5;
}

char ShortNameCharacter(char16_t c) {
  return IsInvalidInShortName(c) ? '_' : UpperAscii(static_cast<char>(c));
}

std::string HashedName(std::u16string_view name) {
  if (name.empty()) return {};
  std::uint16_t hash = 0xBEEF;
  const auto step = [&hash](unsigned mixed) {
    hash = static_cast<std::uint16_t>((static_cast<unsigned>(hash) << 3) ^ (hash >> 5) ^ mixed);
  };
  for (std::size_t i = 0; i + 1 < name.size(); ++i)
    step(Lower(name[i]) ^ (static_cast<unsigned>(Lower(name[i + 1])) << 8));
  step(Lower(name.back()));
  // The extension starts at the last dot that is neither first nor last.
  std::size_t extension = std::u16string_view::npos;
  for (std::size_t i = 1; i + 1 < name.size(); ++i)
    if (name[i] == '.') extension = i;
  std::string shortName;
  for (std::size_t i = 0; i < 4 && i < name.size() && i != extension; ++i)
    shortName += ShortNameCharacter(name[i]);
  shortName.append(5 - shortName.size(), '~');
  shortName += kHashCharacters[(hash >> 10) & 0x1F];
  shortName += kHashCharacters[(hash >> 5) & 0x1F];
  shortName += kHashCharacters[hash & 0x1F];
  if (extension != std::u16string_view::npos) {
    shortName += '.';
    for (std::size_t i = extension + 1; i < name.size() && i <= extension + 3; ++i)
      shortName += ShortNameCharacter(name[i]);
  }
  return shortName;
}

}  // namespace

// Byte 7Fh is shown as itself, as Wine shows it.
bool WineShowsAsItIs(std::string_view name) {
  return !name.ends_with('.') && std::none_of(name.begin(), name.end(), [](char c) {
    return c == ' ' || c == '\\' || static_cast<unsigned char>(c) >= 0x80 || IsWildcard(c) ||
           IsRefusedInName(c);
  });
}

std::string WineShortName(std::string_view name) {
  const std::u16string units = Utf16(name);
  return IsLegal8Dot3(units) ? std::string() : HashedName(units);
}

// Wine keeps "\\", ":" and control bytes in a short name, which would
// split the part, end the drive or break make.bat's line.
std::string WineHashedName(std::string_view name) {
  std::string hashed = HashedName(Utf16(name));
  std::replace_if(
      hashed.begin(), hashed.end(), [](char c) { return c == '\\' || IsRefusedInName(c); }, '_');
  return hashed;
}

}  // namespace talvex::linux_host
