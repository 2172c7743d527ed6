// The DOS runtime's printf subset prints what the C library prints.
#include "platform/msdos/runtime/number_format.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace talvex::msdos_runtime {
namespace {

// FormatText takes a va_list, so a function with a real variable argument list has to stand in
// front of it.
int FormatInto(char* out, std::size_t size, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int length = FormatText(out, size, format, arguments);
  va_end(arguments);
  return length;
}

// Checks on the way that the returned length is that of the text. The length counts the whole
// output even when it is cut, so a text too long for the 128 bytes fails here as well.
template <class... Values>
std::string Formatted(const char* format, Values... values) {
  char text[128];
  const int length = FormatInto(text, sizeof text, format, values...);
  EXPECT_EQ(static_cast<std::size_t>(length), std::string(text).size());
  return text;
}

std::string Library(const char* format, double value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Every value a line number can take is a whole float; the others test
// the exact expansion and its rounding.
std::vector<double> RealValues() {
  // Several of these are exact ties at some precision: 2.5 as %.0E lies halfway between 2 and 3
  // and goes to the even 2, while 9999999.5 as %.7G rounds up to 1E+07 and so changes notation
  // too.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                1.5,
                                2.5,
                                0.125,
                                1e-5,
                                0.0001,
                                0.00012345675,
                                9999999.0,
                                9999999.5,
                                10000000.0,
                                16777216.0,
                                16777217.0,
                                99999995.0,
                                1e15,
                                123456789012345678.0,
                                1e300,
                                -1e-300,
                                5e-324,
                                2.2250738585072014e-308,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<float>::max(),
                                static_cast<double>(std::numeric_limits<float>::denorm_min())};
  // All line numbers up to 20000, then a sample up to 16777216, which is 2^24, the end of the
  // range in which every whole number is a float.
  for (int line = 1; line <= 20000; ++line) values.push_back(line);
  for (int line = 20000; line <= 16777216; line += 9973) values.push_back(line);
  for (int power = -40; power <= 40; ++power) {
    const double ten = std::pow(10.0, power);
    // The neighbours on both sides of a power of ten catch an exponent that is one off, as
    // rounding can carry a number just below the power up to it.
    values.insert(values.end(),
                  {ten, std::nextafter(ten, 0.0), std::nextafter(ten, 1e300), std::ldexp(1.0, power)});
  }
  std::mt19937_64 random(11);
  for (int i = 0; i < 3000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(random);
    values.push_back(std::ldexp(mantissa, std::uniform_int_distribution<int>(-80, 80)(random)));
    // values.back() is the double pushed just above, so each random number is tried at both double
    // and float precision.
    values.push_back(static_cast<float>(values.back()));
  }
  return values;
}

TEST(NumberFormatTest, RealsAsTheCLibraryPrintsThem) {
  const std::vector<double> values = RealValues();
  for (const char* format : {"%.7G", "%.6E", "%G", "%E", "%.1G", "%.17G", "%.0E", "%.12E", "%.3G"})
    for (double value : values)
      ASSERT_EQ(Formatted(format, value), Library(format, value)) << format << " " << value;
}

TEST(NumberFormatTest, InfinityAndNotANumber) {
  // The expected texts are written out here, because C lets a library print a NaN in more than one
  // form.
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Formatted("%.7G", infinity), "INF");
  EXPECT_EQ(Formatted("%.6E", -infinity), "-INF");
  EXPECT_EQ(Formatted("%.7G", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(NumberFormatTest, HexWithWidthAndZeros) {
  struct Case {
    unsigned segment;
    unsigned offset;
    std::string text;
  };
  // The last row shows that the width is a minimum: 12345 has five digits and is printed whole
  // under %04X.
  const Case cases[] = {{0, 0, "0000:0000"},
                        {0xDE17, 0x70, "DE17:0070"},
                        {0xFFFF, 0xFFFF, "FFFF:FFFF"},
                        {0xA, 0x12345, "000A:12345"}};
  for (const Case& c : cases) EXPECT_EQ(Formatted("%04X:%04X", c.segment, c.offset), c.text);
  EXPECT_EQ(Formatted("%X|%8X|%08X", 0xABCu, 0x1u, 0xFFu), "ABC|       1|000000FF");
}

TEST(NumberFormatTest, CutsAtTheSizeAndCountsTheWhole) {
  char text[6] = "?????";
  // The buffer has room for five characters and the terminating null, while the result counts all
  // nine: four digits, a colon and four digits.
  EXPECT_EQ(FormatInto(text, sizeof text, "%04X:%04X", 0x12u, 0x34u), 9);
  EXPECT_STREQ(text, "0012:");
  // With size 0 nothing may be written, not even a null, so the text of the call before still
  // stands.
  EXPECT_EQ(FormatInto(text, 0, "%.7G", 1.0), 1);
  EXPECT_STREQ(text, "0012:");
}

}  // namespace
}  // namespace talvex::msdos_runtime
