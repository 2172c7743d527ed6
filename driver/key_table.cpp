#include "driver/key_table.h"

#include <array>
#include <utility>

namespace talvex {
namespace {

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

}  // namespace

std::optional<KeyEffect> MatchKey(std::string_view line) {
  for (const auto& [key, effect] : kKeyTable)
    if (StartsWithKey(line, key)) return effect;
  return std::nullopt;
}

}  // namespace talvex
