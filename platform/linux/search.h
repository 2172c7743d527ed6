// What a DOS search sees of a Unix directory: the entries by their 8.3
// names as Wine shows them, with the attributes Wine gives them.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/linux/lookup.h"

namespace talvex::linux_host {

// Hidden and system from a user.DOSATTRIB value, read as Wine reads it.
std::uint8_t DosAttributeBits(const char* text, long length);

// The DOS attribute bits of an entry of a directory: directory, read-only
// from the owner write bit, hidden and system from user.DOSATTRIB and a
// leading dot; the error when user.DOSATTRIB cannot be read.
DosResult<std::uint8_t> DosAttributes(int directory, std::string_view name, const struct stat& status);

// Hidden and system of an open file, from its user.DOSATTRIB.
DosResult<std::uint8_t> DosAttributesOfOpenFile(int fd);

// The DOS attribute bits of an entry whose file is open on fd (not
// O_PATH), asked of the descriptor rather than by a path through /proc.
DosResult<std::uint8_t> DosAttributesOfOpenEntry(int fd, std::string_view name, const struct stat& status);

// The entries in the mapped path's directory whose 8.3 names (the name
// itself when valid 8.3, else the Wine short name) match its last part,
// upper case, sorted, with their attributes; only regular files and
// directories, as DOS has no other kind of file.
DosResult<std::vector<FoundEntry>> FindMatches(const UnixPath& mapped);

}  // namespace talvex::linux_host
