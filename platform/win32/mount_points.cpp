#include "platform/win32/mount_points.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/names.h"
#include "platform/win32/system_calls.h"

namespace talvex::win32 {
namespace {

std::string MountTable() {
  const HANDLE table = sys::CreateFileA("\\\\?\\unix\\proc\\self\\mountinfo", GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (table == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD count = 0;
  while (sys::ReadFile(table, buffer, sizeof buffer, &count, nullptr) && count > 0)
    text.append(buffer, count);
  sys::CloseHandle(table);
  return text;
}

// The mount point of a line of the table (its fifth field), as the path
// Wine opens for a Unix one; the table writes a blank, tab, newline and
// backslash as three octal digits.
std::string MountPoint(std::string_view line) {
  for (int field = 0; field < 4; ++field) line.remove_prefix(std::min(line.size(), line.find(' ') + 1));
  line = line.substr(0, line.find(' '));
  std::string path = "\\\\?\\unix";
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 3 < line.size()) {
      path += static_cast<char>((line[i + 1] - '0') * 64 + (line[i + 2] - '0') * 8 + (line[i + 3] - '0'));
      i += 3;
    } else {
      path += line[i] == '/' ? '\\' : line[i];
    }
  }
  return path;
}

}  // namespace

bool IsMountedAs(void* file, const FileIdentity& directory, std::string_view name) {
  const std::string table = MountTable();
  const std::optional<FileIdentity> identity = IdentityOf(file);
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = std::min(table.find('\n', at), table.size());
    const std::string point = MountPoint(std::string_view(table).substr(at, end - at));
    // Only mount points of that name are opened: one may be slow to answer.
    if (identity && EqualIgnoringAsciiCase(LastPartOf(point), name) && IdentityAt(point) == identity &&
        IdentityAt(DirectoryOf(point)) == directory)
      return true;
    at = end + 1;
  }
  return false;
}

}  // namespace talvex::win32
