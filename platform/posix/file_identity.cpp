/*
 * Tells whether a directory entry is a given file by comparing stat identities; a symbolic link
 * counts as itself, not its target, and a failed stat gives false.
 */
#include "platform/posix/file_identity.h"

#include <fcntl.h>

#include "platform/posix/system_calls.h"

namespace talvex::posix {

bool IsTheEntry(const FileIdentity& file, int directory, const std::string& name) {
  struct stat entry;
  return sys::fstatat(directory, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && IdentityOf(entry) == file;
}

bool IsTheEntry(int fd, int directory, const std::string& name) {
  struct stat file;
  return sys::fstat(fd, &file) == 0 && IsTheEntry(IdentityOf(file), directory, name);
}

}  // namespace talvex::posix
