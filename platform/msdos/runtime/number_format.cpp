/*
 * Formats text without floating-point arithmetic. FormatText parses each conversion, has
 * ConvertHex or ConvertReal build it in a small field, and sends field and padding through Output,
 * which cuts the text at the buffer's size but counts it whole. For a finite real, ConvertReal
 * takes the double's bits apart, Expand turns them into the exact decimal digits, and Round cuts
 * those to the digits asked for. Rounding therefore happens once, on the exact value.
 */
#include "platform/msdos/runtime/number_format.h"

#include <cstdint>
#include <cstring>

namespace talvex::msdos_runtime {
namespace {

// A double's exact decimal expansion: at most 17 digits for the integer
// bits of its mantissa, one more per halving down to 2^-1074, and room for
// the 309 integer digits of the largest.
constexpr int kMaxDigits = 1100;

// Only the first `count` digits hold values. Leading zeros may stand among them, since halving
// does not remove them; Round skips them.
struct Decimal {
  unsigned char digits[kMaxDigits];  // 0 to 9, most significant first
  int count = 0;
  int integerDigits = 0;  // how many of them stand before the point

  void Double() {
    int carry = 0;
    for (int i = count - 1; i >= 0; --i) {
      const int twice = digits[i] * 2 + carry;
      digits[i] = static_cast<unsigned char>(twice % 10);
      carry = twice / 10;
    }
    // A carry out of the front adds an integer digit: 75 becomes 150. Digits behind the point keep
    // their places.
    if (carry != 0) {
      std::memmove(digits + 1, digits, static_cast<std::size_t>(count));
      digits[0] = static_cast<unsigned char>(carry);
      ++count;
      ++integerDigits;
    }
  }

  void Halve() {
    int remainder = 0;
    for (int i = 0; i < count; ++i) {
      const int value = remainder * 10 + digits[i];
      digits[i] = static_cast<unsigned char>(value / 2);
      remainder = value % 2;
    }
    // An odd last digit leaves a half, which is a 5 one place further on: 25 becomes 12 and then
    // 125, read as 12.5 because `integerDigits` stays 2.
    if (remainder != 0) digits[count++] = 5;
  }
};

// mantissa * 2^exponent, exactly.
void Expand(std::uint64_t mantissa, int exponent, Decimal& decimal) {
  decimal.count = decimal.integerDigits = 1;
  decimal.digits[0] = 0;
  // Builds the integer from its top bit down, doubling and adding: binary 101 goes 1, 2, 5. After
  // a doubling the last digit is even, at most 8, so adding 1 cannot carry.
  for (int bit = 63; bit >= 0; --bit) {
    decimal.Double();
    if (((mantissa >> bit) & 1) != 0)
      decimal.digits[decimal.count - 1] = static_cast<unsigned char>(decimal.digits[decimal.count - 1] + 1);
  }
  for (; exponent > 0; --exponent) decimal.Double();
  for (; exponent < 0; ++exponent) decimal.Halve();
}

// The value rounded to `significant` digits, and the power of ten of the
// first one (0 for a value of zero).
constexpr int kMaxPrecision = 40;

// The digits are characters without a closing NUL. The extra place is for %E, which prints one
// digit before the point besides its precision.
struct Rounded {
  char digits[kMaxPrecision + 1];
  int exponent = 0;
};

void Round(const Decimal& decimal, int significant, Rounded& rounded) {
  int first = 0;
  while (first < decimal.count && decimal.digits[first] == 0) ++first;
  if (first == decimal.count) {
    std::memset(rounded.digits, '0', static_cast<std::size_t>(significant));
    rounded.exponent = 0;
    return;
  }
  // For 0.0625 the expansion has 16 integer digits, all zero by then, and the 6 is at index 17, so
  // the exponent is 16 - 17 - 1 = -2.
  rounded.exponent = decimal.integerDigits - first - 1;
  const auto digitAt = [&](int i) { return i < decimal.count ? decimal.digits[i] : 0; };
  for (int i = 0; i < significant; ++i) rounded.digits[i] = static_cast<char>('0' + digitAt(first + i));
  const int next = digitAt(first + significant);
  bool beyond = false;
  for (int i = first + significant + 1; i < decimal.count && !beyond; ++i) beyond = decimal.digits[i] != 0;
  const bool lastOdd = ((rounded.digits[significant - 1] - '0') & 1) != 0;
  // An exact tie is a 5 with nothing but zeros after it, and goes to the even digit: to one digit,
  // 2.5 stays 2 and 3.5 becomes 4.
  if (next < 5 || (next == 5 && !beyond && !lastOdd)) return;
  int i = significant - 1;
  // The carry runs through nines. When all were nines, as for 99.5 to two digits, the result is 10
  // with the exponent raised from 1 to 2.
  for (; i >= 0 && rounded.digits[i] == '9'; --i) rounded.digits[i] = '0';
  if (i >= 0) {
    ++rounded.digits[i];
  } else {
    rounded.digits[0] = '1';
    ++rounded.exponent;
  }
}

class Output {
 public:
  Output(char* out, std::size_t size) : out_(out), size_(size) {}
  void Put(char c) {
    // The last byte is kept for the NUL: with a size of 4, "12345" is stored as "123" while the
    // length still reaches 5. A size of 0 stores nothing.
    if (length_ + 1 < size_) out_[length_] = c;
    ++length_;
  }
  void Put(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Put(text[i]);
  }
  int Finish() {
    if (size_ > 0) out_[length_ < size_ ? length_ : size_ - 1] = '\0';
    return static_cast<int>(length_);
  }

 private:
  char* out_;
  std::size_t size_;
  std::size_t length_ = 0;
};

// The longest conversion, %E at precision 40 with a minus sign and a three-digit exponent, takes
// 48 characters.
constexpr std::size_t kMaxField = kMaxPrecision + 16;

// Writes the conversion into `field` and returns its length.
std::size_t ConvertHex(unsigned value, char* field) {
  char reversed[8];
  std::size_t count = 0;
  // The body runs once even for zero, which gives "0".
  do {
    reversed[count++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) field[i] = reversed[count - 1 - i];
  return count;
}

// %G drops the zeros that end the fraction in [0, fractionEnd), and the
// point when nothing is left behind it; what follows moves up.
std::size_t WithoutTrailingZeros(char* field, std::size_t fractionEnd, std::size_t length) {
  // Without a point the zeros belong to the integer, so 100 must keep them. The point also stops
  // the loop below.
  if (std::memchr(field, '.', fractionEnd) == nullptr) return length;
  std::size_t end = fractionEnd;
  while (field[end - 1] == '0') --end;
  if (field[end - 1] == '.') --end;
  // Moves the exponent up behind the shortened fraction, so "1.50000E-05" becomes "1.5E-05"; the
  // ranges can overlap.
  std::memmove(field + end, field + fractionEnd, length - fractionEnd);
  return end + length - fractionEnd;
}

std::size_t ConvertReal(double value, char conversion, int precision, char* field) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::size_t length = 0;
  if ((bits >> 63) != 0) field[length++] = '-';
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    std::memcpy(field + length, fraction == 0 ? "INF" : "NAN", 3);
    return length + 3;
  }
  Decimal decimal;
  Rounded rounded;
  // Subnormal numbers and zero have no implied top bit. For the others, 1075 is the bias 1023 plus
  // the 52 fraction bits: 1.0 has 1023 there and expands as 2^52 * 2^-52.
  if (biased == 0)
    Expand(fraction, -1074, decimal);
  else
    Expand(fraction | (std::uint64_t{1} << 52), biased - 1075, decimal);
  const bool general = conversion == 'G';
  if (general && precision == 0) precision = 1;
  // %G's precision counts all significant digits, %E's those after the point.
  const int significant = general ? precision : precision + 1;
  Round(decimal, significant, rounded);
  const int exponent = rounded.exponent;
  // The exponent is the one after rounding: at precision 6, 999999.5 rounds up to exponent 6 and
  // so prints as 1E+06.
  if (general && exponent >= -4 && exponent < precision) {
    // Positional, with exactly `significant` digits.
    if (exponent < 0) {
      field[length++] = '0';
      field[length++] = '.';
      // An exponent of -3 needs two zeros between the point and the first digit.
      for (int i = -1; i > exponent; --i) field[length++] = '0';
      std::memcpy(field + length, rounded.digits, static_cast<std::size_t>(significant));
      length += static_cast<std::size_t>(significant);
    } else {
      std::memcpy(field + length, rounded.digits, static_cast<std::size_t>(exponent + 1));
      length += static_cast<std::size_t>(exponent + 1);
      if (significant > exponent + 1) {
        field[length++] = '.';
        std::memcpy(field + length, rounded.digits + exponent + 1,
                    static_cast<std::size_t>(significant - exponent - 1));
        length += static_cast<std::size_t>(significant - exponent - 1);
      }
    }
    return WithoutTrailingZeros(field, length, length);
  }
  field[length++] = rounded.digits[0];
  std::size_t fractionEnd = length;
  if (significant > 1) {
    field[length++] = '.';
    std::memcpy(field + length, rounded.digits + 1, static_cast<std::size_t>(significant - 1));
    length += static_cast<std::size_t>(significant - 1);
    fractionEnd = length;
  }
  if (general) length = WithoutTrailingZeros(field, fractionEnd, length);
  field[length++] = 'E';
  field[length++] = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // The exponent has at least two digits and a third from 100 on: 5 prints as 05, 308 as 308.
  if (magnitude >= 100) field[length++] = static_cast<char>('0' + magnitude / 100);
  field[length++] = static_cast<char>('0' + magnitude / 10 % 10);
  field[length++] = static_cast<char>('0' + magnitude % 10);
  return length;
}

}  // namespace

int FormatText(char* out, std::size_t size, const char* format, std::va_list arguments) {
  Output output(out, size);
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%') {
      output.Put(*at);
      continue;
    }
    ++at;
    const bool zeroPad = *at == '0';
    if (zeroPad) ++at;
    std::size_t width = 0;
    for (; *at >= '0' && *at <= '9'; ++at) width = width * 10 + static_cast<std::size_t>(*at - '0');
    int precision = 6;
    if (*at == '.') {
      precision = 0;
      for (++at; *at >= '0' && *at <= '9'; ++at) precision = precision * 10 + (*at - '0');
    }
    // This cap keeps both `Rounded::digits` and `field` large enough.
    if (precision > kMaxPrecision) precision = kMaxPrecision;
    char field[kMaxField];
    std::size_t length = 0;
    switch (*at) {
      case 'X':
        length = ConvertHex(va_arg(arguments, unsigned), field);
        break;
      case 'E':
      case 'G':
        length = ConvertReal(va_arg(arguments, double), *at, precision, field);
        break;
      default:
        // Any other character after the percent sign prints as itself, so %% gives one percent
        // sign.
        field[length++] = *at;
        break;
    }
    // Zero padding goes between sign and digits: -1.5 under %08G gives -00001.5. Blanks go before
    // the sign.
    const std::size_t signLength = zeroPad && field[0] == '-' ? 1 : 0;
    output.Put(field, signLength);
    for (std::size_t pad = length; pad < width; ++pad) output.Put(zeroPad ? '0' : ' ');
    output.Put(field + signLength, length - signLength);
  }
  return output.Finish();
}

}  // namespace talvex::msdos_runtime
