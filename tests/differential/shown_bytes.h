// Bytes as a report shows them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvex::testing {

// Printable ASCII as it is, CR, LF and tab as \r, \n and \t, any other
// byte as \xHH; cut after `limit` bytes, with the length then said.
inline std::string Shown(std::string_view bytes, std::size_t limit = 200) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown = "\"";
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c >= 0x20 && c < 0x7F && c != '"') {
      shown += static_cast<char>(c);
    } else {
      shown += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    }
  }
  shown += '"';
  if (bytes.size() > limit) shown += "... (" + std::to_string(bytes.size()) + " bytes)";
  return shown;
}

}  // namespace talvex::testing
