/*
 * Compares the mount IDs that statx reports for two open descriptors, so no path is looked up
 * again.
 */
#include "platform/linux/mount_points.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/linux/errors.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {

DosResult<bool> IsMountedAs(int fd, int directory) {
  struct statx ofDirectory, ofFile;
  if (sys::statx(directory, "", AT_EMPTY_PATH, STATX_MNT_ID, &ofDirectory) != 0 ||
      sys::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &ofFile) != 0)
    return errno == ENOSYS ? DosResult<bool>{DosStatus::Success(), false}
                           : Failed<bool>(DosStatusFromErrno(errno));
  // The kernel sets this bit only where it filled in the ID, so both masks must carry it before
  // the IDs are compared.
  const bool told = (ofDirectory.stx_mask & ofFile.stx_mask & STATX_MNT_ID) != 0;
  return {DosStatus::Success(), told && ofDirectory.stx_mnt_id != ofFile.stx_mnt_id};
}

}  // namespace talvex::linux_host
