// The makefile keys and what a line that starts with one of them sets.
#pragma once

#include <string_view>

namespace talvex {

enum class KeyEffect {
  kIgnored,      // no key: the line changes nothing
  kCompilerDir,  // "comp", "rc": backslashes stay
  kConsoleApp,   // "cons": the value is not looked at
  kGuiApp,       // "gui": the value is not looked at
  kLibDir,       // "lib"
  kIncDir,       // "inc"
  kIconFile,     // "icon"
  kSourceFile,   // "file", "source"
};

// The row whose key is a prefix of the line, A to Z folded to a to z.
KeyEffect MatchKey(std::string_view line);

}  // namespace talvex
