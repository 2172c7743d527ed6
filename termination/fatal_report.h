// The bytes of the fatal error report.
#pragma once

#include <array>
#include <string>

#include "termination/call_site.h"

namespace talvex {

// "SSSS:OOOO": a segment derived from the source file and the line as the
// offset, so each failing call has its own location, stable for a build.
std::array<char, 9> ErrorLocation(const CallSite& where);

// An empty line, then "<message> in module TALVEX   at address SSSS:OOOO".
std::string FatalReport(int errorCode, const CallSite& where);

}  // namespace talvex
