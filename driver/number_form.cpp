/*
 * Writes an unsigned number between two blanks. NumberForm chooses by digit count: up to 7 digits
 * stand as they are, longer numbers go through ExponentForm, which rounds in integers alone.
 */
#include "driver/number_form.h"

namespace talvex {
namespace {

constexpr int kSignificantDigits = 7;

std::string Digits(std::uint32_t value) {
  std::string digits;
  // The body runs once even for 0, which gives "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

std::uint32_t PowerOfTen(int exponent) {
  std::uint32_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// The 7 leading digits, a tie rounded to the even one as printf rounds a
// real, and the trailing zeros dropped: "1.234568E+07", "1E+07".
std::string ExponentForm(std::uint32_t value, int exponent) {
  // The exponent is at least 7 here, so the scale is at least 10. A scale of 1 would make a rest
  // of 0 look like a tie.
  const std::uint32_t scale = PowerOfTen(exponent + 1 - kSignificantDigits);
  std::uint32_t mantissa = value / scale;
  const std::uint32_t rest = value % scale;
  // 12345675 leaves 1234567 and rest 5, a tie on an odd digit: it becomes 1234568.
  if (rest > scale / 2 || (rest == scale / 2 && mantissa % 2 == 1)) ++mantissa;
  // 99999995 rounds up to 10000000, one digit too many, and ends as 1E+08.
  if (mantissa == PowerOfTen(kSignificantDigits)) {
    mantissa /= 10;
    ++exponent;
  }
  while (mantissa % 10 == 0) mantissa /= 10;
  std::string text = Digits(mantissa);
  if (text.size() > 1) text.insert(1, 1, '.');
  text += "E+";
  text += static_cast<char>('0' + exponent / 10);
  text += static_cast<char>('0' + exponent % 10);
  return text;
}

}  // namespace

std::string NumberForm(std::uint32_t value) {
  std::string digits = Digits(value);
  const int exponent = static_cast<int>(digits.size()) - 1;
  if (exponent >= kSignificantDigits) digits = ExponentForm(value, exponent);
  std::string text = " ";
  text += digits;
  text += ' ';
  return text;
}

}  // namespace talvex
