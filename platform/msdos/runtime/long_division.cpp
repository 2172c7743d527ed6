/*
 * Divides bit by bit from the top of the dividend, with shifts, comparisons and subtractions; the
 * signed form divides magnitudes and then restores the signs.
 */
#include "platform/msdos/runtime/long_division.h"

namespace talvex::msdos {

Quotient DivideUnsigned(std::uint64_t dividend, std::uint64_t divisor) {
  if (divisor == 0) return {~std::uint64_t{0}, dividend};
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
  for (int bit = 63; bit >= 0; --bit) {
    // The shift loses no bit: the remainder before it is no larger than the dividend bits taken so
    // far, at most 63 of them.
    remainder = (remainder << 1) | ((dividend >> bit) & 1);
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= std::uint64_t{1} << bit;
    }
  }
  return {quotient, remainder};
}

SignedQuotient DivideSigned(std::int64_t dividend, std::int64_t divisor) {
  const bool negativeDividend = dividend < 0;
  const bool negativeQuotient = negativeDividend != (divisor < 0);
  // Negating as unsigned also works for the lowest value, whose magnitude 2^63 fits no signed
  // 64-bit number.
  const std::uint64_t magnitude =
      negativeDividend ? 0 - static_cast<std::uint64_t>(dividend) : static_cast<std::uint64_t>(dividend);
  const std::uint64_t divisorMagnitude =
      divisor < 0 ? 0 - static_cast<std::uint64_t>(divisor) : static_cast<std::uint64_t>(divisor);
  const Quotient unsignedResult = DivideUnsigned(magnitude, divisorMagnitude);
  // For -7 by 2, the magnitudes give 3 and 1, which become -3 and -1.
  const std::uint64_t quotient = negativeQuotient ? 0 - unsignedResult.quotient : unsignedResult.quotient;
  const std::uint64_t remainder = negativeDividend ? 0 - unsignedResult.remainder : unsignedResult.remainder;
  return {static_cast<std::int64_t>(quotient), static_cast<std::int64_t>(remainder)};
}

}  // namespace talvex::msdos
