#include "driver/number_form.h"

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

// Around each step of the form: the last plain number, the first in
// exponent form, the ties that round to the even digit either way, and
// the line number's top value.
TEST(NumberFormTest, SignPlaceSevenDigitsAndTrailingBlank) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, " 0 "},
      {1, " 1 "},
      {7, " 7 "},
      {12, " 12 "},
      {1000000, " 1000000 "},
      {9999999, " 9999999 "},
      {10000000, " 1E+07 "},
      {10000004, " 1E+07 "},
      {10000005, " 1E+07 "},
      {10000006, " 1.000001E+07 "},
      {10000015, " 1.000002E+07 "},
      {10000025, " 1.000002E+07 "},
      {10000100, " 1.00001E+07 "},
      {12345678, " 1.234568E+07 "},
      {16777205, " 1.67772E+07 "},
      {16777215, " 1.677722E+07 "},
      {16777216, " 1.677722E+07 "},
      {16777217, " 1.677722E+07 "},
      {99999994, " 9.999999E+07 "},
      {99999995, " 1E+08 "},
      {4294967295, " 4.294967E+09 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberForm(value), text) << value;
}

}  // namespace
}  // namespace talvex::testing
