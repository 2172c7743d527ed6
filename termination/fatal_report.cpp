/*
 * Builds the fatal report in the object's own buffer: the constructor appends piece after piece,
 * and ErrorLocation turns the call site into the address among them.
 */
#include "termination/fatal_report.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "termination/error_messages.h"

namespace talvex {
namespace {

constexpr std::string_view kModuleName = "TALVEX  ";

std::uint16_t SegmentOf(std::string_view file) {
  // Only the name after the last slash counts, so the build directory does not change the segment.
  // Without a slash, npos + 1 is 0 and the whole name stays.
  file = file.substr(file.find_last_of("/\\") + 1);
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

// Four upper-case hexadecimal digits.
void WriteHex(std::uint16_t value, char* digits) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  for (int at = 3; at >= 0; --at, value = static_cast<std::uint16_t>(value >> 4))
    digits[at] = kHexDigits[value & 0xF];
}

}  // namespace

std::array<char, 9> ErrorLocation(const CallSite& where) {
  std::array<char, 9> text;
  WriteHex(SegmentOf(where.file), text.data());
  text[4] = ':';
  WriteHex(static_cast<std::uint16_t>(where.line & 0xFFFF), text.data() + 5);
  return text;
}

FatalReport::FatalReport(int errorCode, const CallSite& where) {
  Append("\r\n");
  Append(ErrorMessage(errorCode));
  Append(" in ");
  Append("module ");
  Append(kModuleName);
  Append(" at address ");
  const std::array<char, 9> location = ErrorLocation(where);
  // The nine characters have no terminating NUL, so the length is passed.
  Append({location.data(), location.size()});
  Append("\r\n");
}

void FatalReport::Append(std::string_view text) {
  // Text beyond the room left is cut, which keeps size_ within the buffer.
  text = text.substr(0, bytes_.size() - size_);
  std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += text.size();
}

}  // namespace talvex
