/*
 * Checks by device and inode whether a directory entry is the open file.
 */
#include "platform/linux/file_identity.h"

#include <fcntl.h>

#include "platform/linux/system_calls.h"

namespace talvex::linux_host {

bool IsTheEntry(int fd, int directory, const std::string& name) {
  struct stat file, entry;
  // The && order keeps a stat that was not filled from being compared.
  return sys::fstat(fd, &file) == 0 &&
         sys::fstatat(directory, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         IdentityOf(file) == IdentityOf(entry);
}

}  // namespace talvex::linux_host
