// The entry points gcc calls for 64-bit arithmetic in 32-bit code.
#include <cstdint>

#include "platform/msdos/runtime/long_division.h"

using talvex::msdos::DivideSigned;
using talvex::msdos::DivideUnsigned;

extern "C" {

std::uint64_t __udivdi3(std::uint64_t a, std::uint64_t b) { return DivideUnsigned(a, b).quotient; }
std::uint64_t __umoddi3(std::uint64_t a, std::uint64_t b) { return DivideUnsigned(a, b).remainder; }
std::int64_t __divdi3(std::int64_t a, std::int64_t b) { return DivideSigned(a, b).quotient; }
std::int64_t __moddi3(std::int64_t a, std::int64_t b) { return DivideSigned(a, b).remainder; }

// Trailing zeros of a value that is not zero.
int __ctzdi2(std::uint64_t value) {
  const auto low = static_cast<std::uint32_t>(value);
  return low != 0 ? __builtin_ctz(low) : 32 + __builtin_ctz(static_cast<std::uint32_t>(value >> 32));
}

}  // extern "C"
