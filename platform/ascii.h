// Letter case as DOS folds it: only the ASCII letters change.
#pragma once

#include <string>
#include <string_view>

namespace talvex {

// A byte of 80h or above comes back unchanged, whether char is signed or not.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Unequal sizes end it here, so the loop can index b by a's length.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// Takes the text by value and folds that copy in place.
inline std::string UpperAsciiText(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

inline std::string LowerAsciiText(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

}  // namespace talvex
