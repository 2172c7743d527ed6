/*
 * Tells from the mount IDs of two open descriptors whether a file is on another mount than a
 * directory.
 */
#include "platform/posix/mount_points.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/posix/system_calls.h"

namespace talvex::posix {

bool IsMountedAs(int fd, int directory) {
  struct statx ofDirectory, ofFile;
  // A failed query counts as another mount, unless the system has no statx.
  if (sys::statx(directory, "", AT_EMPTY_PATH, STATX_MNT_ID, &ofDirectory) != 0 ||
      sys::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &ofFile) != 0)
    return errno != ENOSYS;
  if ((ofDirectory.stx_mask & ofFile.stx_mask & STATX_MNT_ID) == 0) return false;
  return ofDirectory.stx_mnt_id != ofFile.stx_mnt_id;
}

}  // namespace talvex::posix
