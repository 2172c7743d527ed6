// The one walk over a directory's entries.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/linux/system_calls.h"

namespace talvex::linux_host {

// Calls `each` with the name of every entry of an open directory but "."
// and "..", until it returns false: 0, or the errno that kept the
// directory from being read. The records are read into a buffer of its
// own: the C library's directory stream would ask the descriptor what it
// is, which its open has settled.
template <class Each>
int ForEachEntry(int directory, Each each) {
  const int listing = sys::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return errno;
  alignas(dirent64) char records[32768];
  int error = 0;
  for (bool more = true; more;) {
    const ssize_t filled = sys::getdents64(listing, records, sizeof records);
    if (filled <= 0) {
      error = filled < 0 ? errno : 0;
      break;
    }
    for (ssize_t at = 0; more && at < filled;) {
      const auto* entry = reinterpret_cast<const dirent64*>(records + at);
      const std::string_view name = entry->d_name;
      more = name == "." || name == ".." || each(name);
      at += entry->d_reclen;
    }
  }
  sys::close(listing);
  return error;
}

}  // namespace talvex::linux_host
