// 64-bit division from 32-bit steps, for the helpers that gcc calls in
// 16-bit code (__udivdi3 and the rest).
#pragma once

#include <cstdint>

namespace talvex::msdos {

struct Quotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// Shift and subtract; a zero divisor gives all ones and the dividend, so
// that nothing here divides (the processor's own fault stays for it).
Quotient DivideUnsigned(std::uint64_t dividend, std::uint64_t divisor);

struct SignedQuotient {
  std::int64_t quotient;
  std::int64_t remainder;
};

// Truncates toward zero; the remainder has the dividend's sign.
SignedQuotient DivideSigned(std::int64_t dividend, std::int64_t divisor);

}  // namespace talvex::msdos
