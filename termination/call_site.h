// Where in the source a failing call stands: the error location of the
// fatal report. As a default argument it names the caller's line.
#pragma once

namespace talvex {

struct CallSite {
  const char* file;
  unsigned line;

  static constexpr CallSite Current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

}  // namespace talvex
