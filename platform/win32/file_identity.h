// What a file is, as Windows tells it apart from every other: its volume
// serial number and file index. A name may lead elsewhere by the time it
// is used again; the identity does not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvex::win32 {

struct FileIdentity {
  unsigned long volume = 0;
  unsigned long indexHigh = 0;
  unsigned long indexLow = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of what the handle has open; none when Windows cannot tell.
std::optional<FileIdentity> IdentityOf(void* handle);
// The identity of what the path opens to, a directory too, every link followed.
std::optional<FileIdentity> IdentityAt(const std::string& path);

// Whether the file is the entry `name` of the directory, as the file's
// final path says: under Wine a Unix link looks like the file it points
// to, and a file mounted over the entry like the entry.
bool IsEntryOf(void* file, const FileIdentity& directory, std::string_view name);

// The path of what the handle has open, every link followed, without the
// "\\?\" before a drive; empty when Windows cannot tell.
std::string FinalPath(void* handle);

}  // namespace talvex::win32
