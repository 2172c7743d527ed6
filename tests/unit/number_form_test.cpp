#include "driver/number_form.h"

#include <utility>

#include <gtest/gtest.h>

namespace talvex::testing {
namespace {

TEST(NumberFormTest, SignPlaceSevenDigitsAndTrailingBlank) {
  const std::pair<float, const char*> cases[] = {
      {1, " 1 "},
      {7, " 7 "},
      {12, " 12 "},
      {9999999, " 9999999 "},
      {10000000, " 1E+07 "},
      {12345678, " 1.234568E+07 "},
      {16777216, " 1.677722E+07 "},
      {-3, "-3 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(NumberForm(value), text) << value;
}

}  // namespace
}  // namespace talvex::testing
