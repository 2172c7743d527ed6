// The bytes of the fatal error report.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "termination/call_site.h"

namespace talvex {

// "SSSS:OOOO": a segment derived from the source file and the line as the
// offset, so each failing call has its own location, stable for a build.
std::array<char, 9> ErrorLocation(const CallSite& where);

// An empty line, then "<message> in module TALVEX   at address SSSS:OOOO",
// in a buffer of its own: running out of memory is one of the failures it
// reports, so it allocates nothing.
class FatalReport {
 public:
  FatalReport(int errorCode, const CallSite& where);

  std::string_view Bytes() const { return {bytes_.data(), size_}; }

 private:
  void Append(std::string_view text);

  std::array<char, 96> bytes_;  // the longest message's report takes 66
  std::size_t size_ = 0;
};

}  // namespace talvex
