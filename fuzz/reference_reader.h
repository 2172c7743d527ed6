// A slow, literal reading of makefile bytes, byte by byte as the rules
// say, to check the fast reader against.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/build_settings.h"

namespace talvex::fuzz {

struct ReferenceOutcome {
  enum class End { kRead, kMissingEquals, kLineTooLong } end = End::kRead;
  // Lines are counted from 1 as they are completed, so an overlong line, which ends the reading
  // midway, is not included.
  std::uint64_t line = 0;  // the line reported
  BuildSettings settings;
};

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the line is folded, so the key must be given in lower case. A prefix is enough: "COMPILER="
// matches "comp".
inline bool StartsWithKey(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (LowerAscii(line[i]) != key[i]) return false;
  return true;
}

// Needs the index of a '=' within the line; when it is the last character the value is empty. Only
// blanks are trimmed, so tabs stay.
inline std::string Value(std::string_view line, std::size_t equals, bool slashes) {
  std::string value(line.substr(equals + 1));
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  if (slashes)
    for (char& c : value)
      if (c == '\\') c = '/';
  return value;
}

inline ReferenceOutcome ReferenceRead(std::string_view data, const BuildSettings& start) {
  ReferenceOutcome outcome;
  outcome.settings = start;
  // Without a 0x1A byte find gives npos, and substr then keeps all the data.
  data = data.substr(0, data.find('\x1A'));
  std::size_t i = 0;
  while (i < data.size()) {
    std::string line;
    bool afterLineFeed = false;
    while (i < data.size()) {
      const char c = data[i++];
      // A CR straight after an LF is kept as an ordinary byte, so "a\n\rb" is one line, while CR
      // LF ends a line as a pair.
      if (c == '\r' && !afterLineFeed) {
        if (i < data.size() && data[i] == '\n') ++i;
        break;
      }
      // Set before a NUL is dropped, so in LF NUL CR the CR does end the line.
      afterLineFeed = c == '\n';
      if (c == '\0') continue;
      line += c;
      // NULs are not counted: 32766 kept bytes pass, one more ends the reading.
      if (line.size() > 32766) {
        outcome.end = ReferenceOutcome::End::kLineTooLong;
        return outcome;
      }
    }
    ++outcome.line;
    // Looked for before the key, so an empty line or an unknown key without '=' also ends the
    // reading.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      outcome.end = ReferenceOutcome::End::kMissingEquals;
      return outcome;
    }
    BuildSettings& s = outcome.settings;
    if (StartsWithKey(line, "comp") || StartsWithKey(line, "rc"))
      s.compilerDir = Value(line, equals, false);
    else if (StartsWithKey(line, "cons"))
      s.appTypeOption = " -CONS";
    else if (StartsWithKey(line, "gui"))
      s.appTypeOption = " -GUI";
    else if (StartsWithKey(line, "lib"))
      s.libDir = Value(line, equals, true);
    else if (StartsWithKey(line, "inc"))
      s.incDir = Value(line, equals, true);
    else if (StartsWithKey(line, "icon"))
      s.iconFile = Value(line, equals, true);
    else if (StartsWithKey(line, "file") || StartsWithKey(line, "source"))
      s.sourceFile = Value(line, equals, true);
  }
  return outcome;
}

}  // namespace talvex::fuzz
