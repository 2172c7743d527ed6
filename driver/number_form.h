// How the console writes a number.
#pragma once

#include <string>

namespace talvex {

// A sign place (blank or "-"), at most 7 significant digits (exponent form
// when more than 7 stand before the point), and one trailing blank.
std::string NumberForm(float value);

}  // namespace talvex
