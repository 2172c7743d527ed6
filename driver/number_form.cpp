#include "driver/number_form.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace talvex {
namespace {

constexpr float kFirstExponentValue = 9999999.5f;

// "1.677722E+07" from "1.677722E+07", "1E+07" from "1.000000E+07".
std::string WithoutTrailingZeros(std::string_view exponentForm) {
  const std::size_t e = exponentForm.find('E');
  std::string mantissa(exponentForm.substr(0, e));
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  if (mantissa.back() == '.') mantissa.pop_back();
  return mantissa + std::string(exponentForm.substr(e));
}

}  // namespace

std::string NumberForm(float value) {
  std::string text = std::signbit(value) ? "-" : " ";
  const double magnitude = std::fabs(static_cast<double>(value));
  char digits[32];
  if (magnitude < kFirstExponentValue) {
    std::snprintf(digits, sizeof digits, "%.7G", magnitude);
    text += digits;
  } else {
    std::snprintf(digits, sizeof digits, "%.6E", magnitude);
    text += WithoutTrailingZeros(digits);
  }
  return text + " ";
}

}  // namespace talvex
