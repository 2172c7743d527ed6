// Text values: byte strings of at most 32,767 bytes.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "driver/program.h"
#include "termination/call_site.h"

namespace talvex {

constexpr std::size_t kMaxTextLength = 32767;

// Joins pieces into one text value; a result that would reach 32,768
// bytes ends the run with "Illegal function call". Both that and out of
// memory report the caller's location.
std::string JoinText(Program& program, std::initializer_list<std::string_view> pieces,
                     CallSite where = CallSite::Current());

}  // namespace talvex
