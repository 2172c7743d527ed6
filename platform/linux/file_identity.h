// What a file is, as Unix tells it apart from every other: its device and
// inode number. A name may lead elsewhere by the time it is used again;
// the identity does not.
#pragma once

#include <sys/stat.h>

#include <string>

namespace talvex::linux_host {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// Whether the entry `name` of the directory, not followed if a link, is
// the file open on fd; false when either cannot be looked at.
bool IsTheEntry(int fd, int directory, const std::string& name);

}  // namespace talvex::linux_host
