/*
 * Sorts a makefile line by the key it begins with. A set of first letters, built from the key
 * table at compile time, turns a line away after one lookup; the others are compared with the keys
 * in table order, and the first prefix match decides.
 */
#include "driver/key_table.h"

#include <array>
#include <utility>

namespace talvex {
namespace {

// Keys must be lower case: only the line's bytes are folded before the compare.
constexpr std::array<std::pair<std::string_view, KeyEffect>, 9> kKeyTable{{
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

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithKey(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (LowerAscii(line[i]) != key[i]) return false;
  return true;
}

// Most lines start with none of the keys' letters; they are told at once.
constexpr std::array<bool, 256> kFirstLetters = [] {
  std::array<bool, 256> letters{};
  for (const auto& [key, effect] : kKeyTable) {
    letters[static_cast<unsigned char>(key[0])] = true;
    // The capital is marked too, because the lookup uses the unfolded byte: without it "LIB="
    // would be ignored.
    letters[static_cast<unsigned char>(key[0] - 'a' + 'A')] = true;
  }
  return letters;
}();

}  // namespace

KeyEffect MatchKey(std::string_view line) {
  if (line.empty() || !kFirstLetters[static_cast<unsigned char>(line[0])]) return KeyEffect::kIgnored;
  for (const auto& [key, effect] : kKeyTable)
    if (StartsWithKey(line, key)) return effect;
  return KeyEffect::kIgnored;
}

}  // namespace talvex
