/*
 * Opens files so that the checks hold for the file actually opened, even when its name changes
 * hands in between. OpenPlainFile takes the status of the name and hands it to OpenSeenFile, which
 * opens, compares identities and replaces that status with the descriptor's; the last checks then
 * run on the fresh status. A refusal is access denied, a failed system call its own errno
 * translated. The caller owns the descriptor of a successful result; on a failure it is already
 * closed.
 */
#include "platform/linux/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/errors.h"
#include "platform/linux/file_identity.h"
#include "platform/linux/mount_points.h"
#include "platform/linux/names.h"
#include "platform/linux/search.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

// No name found fails here just as two do.
bool IsOnlySpelling(const UnixPath& mapped) { return mapped.names.size() == 1 && !mapped.ambiguous; }

// A hidden or system file is not DOS's to overwrite.
DosStatus MayWrite(const UnixPath& mapped, int fd, const struct stat& status) {
  // The tests that need no system call come first.
  if (!MayChange(mapped, status)) return DosStatus::Failure(dos_error::kAccessDenied);
  const DosResult<std::uint8_t> attributes = DosAttributesOfOpenFile(fd);
  if (!attributes.status.Ok()) return attributes.status;
  if ((attributes.value & (dos_attribute::kHidden | dos_attribute::kSystem)) != 0)
    return DosStatus::Failure(dos_error::kAccessDenied);
  const DosResult<bool> mounted = IsMountedAs(fd, mapped.directory.Descriptor());
  if (!mounted.status.Ok()) return mounted.status;
  return mounted.value ? DosStatus::Failure(dos_error::kAccessDenied) : DosStatus::Success();
}

}  // namespace

// A count of 0, a file unlinked while open, fails as 2 does.
bool IsPlainFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

// The owner's bit decides, whoever runs this: mode 0444 is refused even to root, whom the kernel
// would let write.
bool MayChange(const UnixPath& mapped, const struct stat& status) {
  return IsPlainFile(status) && IsOnlySpelling(mapped) && (status.st_mode & S_IWUSR) != 0;
}

DosResult<int> OpenSeenFile(int directory, const std::string& name, int flags, struct stat& seen) {
  const int fd = sys::openat(directory, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A link, or a socket, of the name.
    if (errno == ELOOP || errno == ENXIO) return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
    return Failed<int>(DosStatusFromErrno(errno));
  }
  // Blocking from now on: F_SETFL sets only the status flags, of which
  // the open asked for none beside O_NONBLOCK but `flags`' own.
  struct stat opened;
  if (sys::fstat(fd, &opened) != 0 || sys::fcntl(fd, F_SETFL, flags) != 0) {
    // Taken before the close, which may set errno itself.
    const DosStatus failed = DosStatusFromErrno(errno);
    sys::close(fd);
    return Failed<int>(failed);
  }
  // The name may have been given to another file between the caller's look and the open.
  if (IdentityOf(opened) != IdentityOf(seen)) {
    sys::close(fd);
    return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
  }
  // Written only on success; after a failure the caller still has its earlier status.
  seen = opened;
  return {DosStatus::Success(), fd};
}

DosResult<int> OpenPlainFile(const UnixPath& mapped, int access) {
  if (!IsOnlySpelling(mapped)) return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
  const int directory = mapped.directory.Descriptor();
  struct stat status;
  if (sys::fstatat(directory, mapped.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return Failed<int>(DosStatusFromErrno(errno));
  if (!IsPlainFile(status)) return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
  // A link put there since the look fails with ELOOP, which comes back as access denied.
  const DosResult<int> opened = OpenSeenFile(directory, mapped.name, access | O_NOFOLLOW, status);
  if (!opened.status.Ok()) return opened;
  // What was opened is checked, not what the name showed before.
  const DosStatus allowed = access != O_RDONLY    ? MayWrite(mapped, opened.value, status)
                            : IsPlainFile(status) ? DosStatus::Success()
                                                  : DosStatus::Failure(dos_error::kAccessDenied);
  if (!allowed.Ok()) {
    sys::close(opened.value);
    return Failed<int>(allowed);
  }
  return opened;
}

}  // namespace talvex::linux_host
