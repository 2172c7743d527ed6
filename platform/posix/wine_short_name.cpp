/*
 * Computes the 8.3 name that Wine would show for a Unix name. The UTF-8 bytes are first turned
 * into UTF-16 units; a name that passes the legality test gets an empty result, and any other is
 * built from its first characters, a hash of the whole name and its extension. The hash depends on
 * the order and value of the units, so a change in decoding or case folding changes the names.
 */
#include "platform/posix/wine_short_name.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <vector>

#include "platform/ascii.h"

namespace talvex {
namespace {

constexpr std::string_view kHashCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
constexpr std::u16string_view kInvalidInShortName = u"*?<>|\"+=,;[] \u00e5~.";
constexpr std::u16string_view kInvalidIn8Dot3 = u"*?<>|\"+=,;[] \u00e5:/\\";
constexpr char16_t kReplacement = 0xFFFD;

// Wine works on the UTF-16 form of the UTF-8 name.
std::u16string Utf16(std::string_view name) {
  std::u16string units;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // C0, C1 and F5 upward can begin no valid sequence, nor can a continuation byte, so all of
    // these get length 0.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                              : 0;
    char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    std::size_t taken = 1;
    for (; length > 1 && taken < length && i + taken < name.size(); ++taken) {
      const auto next = static_cast<unsigned char>(name[i + taken]);
      if ((next & 0xC0) != 0x80) break;
      code = (code << 6) | (next & 0x3Fu);
    }
    const bool valid = length > 0 && taken == length && !(length == 3 && code < 0x800) &&
                       !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) && !(code >= 0xD800 && code < 0xE000);
    if (!valid) {
      units += kReplacement;
      // A sequence cut short is skipped as one: E2 82 41 gives one replacement and then "A",
      // because the byte that broke it is read afresh.
      i += length > 1 ? taken : 1;
      continue;
    }
    // Beyond 16 bits a surrogate pair is needed: 1F600 less 10000 is F600, giving D83D and DE00.
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += length;
  }
  return units;
}

// Wine folds case by the Unicode tables, as the C.UTF-8 locale does.
char16_t Lower(char16_t c) {
  static const locale_t kUnicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (c < 0x80 || kUnicode == nullptr) return static_cast<char16_t>(c < 0x80 ? LowerAscii(static_cast<char>(c)) : c);
  const wint_t lower = towlower_l(c, kUnicode);
  return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

bool IsInvalidInShortName(char16_t c) { return c > 0x7F || kInvalidInShortName.find(c) != std::u16string_view::npos; }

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
  // The difference counts the dot itself, so 2 to 4 means an extension of one to three characters;
  // a trailing dot is refused.
  return dot <= 8 && name.size() - dot > 1 && name.size() - dot < 5;
}

// Wine keeps "\\" and ":" there, which would split the name or end the
// drive; no DOS name holds them, so they become "_" as the others do.
char ShortNameCharacter(char16_t c) {
  // The test for invalid characters comes first, so the cast sees only ASCII.
  return IsInvalidInShortName(c) || c == '\\' || c == ':' ? '_' : UpperAscii(static_cast<char>(c));
}

std::string HashedName(std::u16string_view name) {
  if (name.empty()) return {};
  std::uint16_t hash = 0xBEEF;
  const auto step = [&hash](unsigned mixed) {
    hash = static_cast<std::uint16_t>((static_cast<unsigned>(hash) << 3) ^ (hash >> 5) ^ mixed);
  };
  // Each unit is mixed with its right neighbour, shifted up by eight bits; the last has none and
  // goes in alone below.
  for (std::size_t i = 0; i + 1 < name.size(); ++i) step(Lower(name[i]) ^ (static_cast<unsigned>(Lower(name[i + 1])) << 8));
  step(Lower(name.back()));
  // The extension starts at the last dot that is neither first nor last.
  std::size_t extension = std::u16string_view::npos;
  for (std::size_t i = 1; i + 1 < name.size(); ++i)
    if (name[i] == '.') extension = i;
  std::string shortName;
  for (std::size_t i = 0; i < 4 && i < name.size() && i != extension; ++i) shortName += ShortNameCharacter(name[i]);
  // At least one "~" always follows: "a.b.c" has its extension dot at index 3, so the base begins
  // "A_B~~" and the hash brings it to eight characters.
  shortName.append(5 - shortName.size(), '~');
  // Three groups of five bits are used; the top bit of the hash is dropped.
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

std::string WineShortName(std::string_view name) {
  const std::u16string units = Utf16(name);
  return IsLegal8Dot3(units) ? std::string() : HashedName(units);
}

std::string WineHashedName(std::string_view name) { return HashedName(Utf16(name)); }

}  // namespace talvex
