// The one walk over a directory's entries.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>

#include "platform/linux/system_calls.h"

namespace talvex::linux_host {

// Calls `each` with the name of every entry of an open directory but "."
// and "..", until it returns false: 0, or the errno that kept the
// directory from being read.
template <class Each>
int ForEachEntry(int directory, Each each) {
  const int listing = sys::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* const stream = listing < 0 ? nullptr : sys::fdopendir(listing);
  if (stream == nullptr) {
    const int error = errno;
    if (listing >= 0) sys::close(listing);
    // No memory for the listing's buffer is out of memory, as for any
    // allocation, not a directory that cannot be read.
    if (const std::new_handler outOfMemory = std::get_new_handler(); error == ENOMEM && outOfMemory)
      outOfMemory();
    return error;
  }
  int error = 0;
  for (;;) {
    // The end of the directory leaves errno as it was; a failure sets it.
    errno = 0;
    const dirent* entry = sys::readdir(stream);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && !each(name)) break;
  }
  sys::closedir(stream);
  return error;
}

}  // namespace talvex::linux_host
