/*
 * Compares the runtime's 64-bit division with the host's own / and % operators, first on every
 * pair of chosen edge values and then, for unsigned operands, on random ones. Zero divisors are
 * left out of those loops, since the host operators are undefined there, and get a test of their
 * own.
 */
#include "platform/msdos/runtime/long_division.h"

#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

using msdos::DivideSigned;
using msdos::DivideUnsigned;
using msdos::Quotient;
using msdos::SignedQuotient;

TEST(LongDivisionTest, UnsignedAgreesWithTheProcessor) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // The values sit around 32 bits, where a carry passes between halves, and at the top bit.
  const std::uint64_t edges[] = {
      0,           1,           2,        3,    9,        10,       0xFFFFFFFF,
      0x100000000, 0x100000001, 16777216, kMax, kMax - 1, kMax / 2, std::uint64_t{1} << 63};
  for (std::uint64_t dividend : edges)
    for (std::uint64_t divisor : edges) {
      if (divisor == 0) continue;
      const Quotient result = DivideUnsigned(dividend, divisor);
      EXPECT_EQ(result.quotient, dividend / divisor) << dividend << " / " << divisor;
      EXPECT_EQ(result.remainder, dividend % divisor) << dividend << " % " << divisor;
    }
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t dividend = random();
    // The shift of 0 to 63 bits varies the divisor's width. Unshifted random divisors would nearly
    // always give tiny quotients. A large shift can leave zero, hence the check below.
    const std::uint64_t divisor = random() >> (random() % 64);
    if (divisor == 0) continue;
    const Quotient result = DivideUnsigned(dividend, divisor);
    ASSERT_EQ(result.quotient, dividend / divisor) << dividend << " / " << divisor;
    ASSERT_EQ(result.remainder, dividend % divisor) << dividend << " % " << divisor;
  }
}

TEST(LongDivisionTest, SignedTruncatesTowardZero) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::int64_t edges[] = {0, 1, -1, 7, -7, 2, -2, 1000000007, -1000000007, kMax, kMin, kMin + 1};
  for (std::int64_t dividend : edges)
    for (std::int64_t divisor : edges) {
      // The lowest value divided by -1 is 2^63, one more than int64_t holds, so the host
      // expression would be undefined.
      if (divisor == 0 || (dividend == kMin && divisor == -1)) continue;
      const SignedQuotient result = DivideSigned(dividend, divisor);
      EXPECT_EQ(result.quotient, dividend / divisor) << dividend << " / " << divisor;
      // The remainder takes the dividend's sign: -7 / 2 gives -3 and -1, while 7 / -2 gives -3 and
      // 1.
      EXPECT_EQ(result.remainder, dividend % divisor) << dividend << " % " << divisor;
    }
}

TEST(LongDivisionTest, ZeroDivisorGivesAllOnesAndTheDividend) {
  const Quotient result = DivideUnsigned(12345, 0);
  // The result is defined instead of a trap: quotient 2^64 - 1, with the dividend kept as
  // remainder.
  EXPECT_EQ(result.quotient, ~std::uint64_t{0});
  EXPECT_EQ(result.remainder, 12345u);
}

}  // namespace
}  // namespace talvex::testing
