// The part of printf that TALVEX uses: %X with a width and the 0 flag,
// and %E and %G of a double, exact (correctly rounded, ties to even) as
// the C library prints them, with digits from the double's own bits.
// Precisions above 40 count as 40.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace talvex::msdos_runtime {

// As vsnprintf: writes at most `size` bytes with the NUL and returns the
// length the whole text has.
int FormatText(char* out, std::size_t size, const char* format, std::va_list arguments);

}  // namespace talvex::msdos_runtime
