// How the console writes a number.
#pragma once

#include <cstdint>
#include <string>

namespace talvex {

// A sign place (a blank: a line number is never negative), at most 7
// significant digits (exponent form when more than 7 stand before the
// point, as 1E+07 and 1.677722E+07), and one trailing blank.
std::string NumberForm(std::uint32_t value);

}  // namespace talvex
