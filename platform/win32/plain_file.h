// The kinds of file DOS knows. Under Wine a Unix link looks like the file
// it points to and a device or FIFO like a file on a disk: only what the
// opened handle reports tells them apart.
#pragma once

#include <string>

namespace talvex::win32 {

// Opens the entry the path names, a link not followed, sharing everything;
// INVALID_HANDLE_VALUE when it cannot.
void* OpenEntry(const std::string& path, unsigned long access);

// The attributes of what the handle has open; none set when Windows cannot tell.
unsigned long GetFileAttributesOf(void* handle);

// Refuses writing to a read-only file as Windows does, for an
// administrator too (Wine lets root write).
bool IsReadOnlyFile(const std::string& path);

// A file on a disk: no device, pipe or console, which DOS does not read
// as a file.
bool IsDiskFile(void* handle);

// Whether the path opens to a file on a disk, every link followed.
bool IsDiskFileAt(const std::string& path);

// What DOS writes to or deletes: a file on a disk, neither a link nor a
// directory, with one link (a hard link's other names may be anywhere),
// and neither hidden nor system, which DOS's search would not show again.
bool IsPlainFile(void* handle);

}  // namespace talvex::win32
