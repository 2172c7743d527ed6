#include "platform/posix/file_identity.h"

#include <fcntl.h>

namespace talvex::posix {

bool IsTheEntry(int fd, int directory, const std::string& name) {
  struct stat file, entry;
  return fstat(fd, &file) == 0 && fstatat(directory, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         IdentityOf(file) == IdentityOf(entry);
}

}  // namespace talvex::posix
