#include "platform/posix/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/errors.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/names.h"
#include "platform/posix/search.h"
#include "platform/posix/system_calls.h"

namespace talvex::posix {
namespace {

bool IsOnlySpelling(const UnixPath& mapped) { return mapped.names.size() == 1 && !mapped.ambiguous; }

// A file bind-mounted over the entry is another mount than the directory
// that holds it (access denied); a kernel that cannot say counts as the
// same mount.
DosStatus OnDirectorysMount(int directory, int fd) {
  struct statx ofDirectory, ofFile;
  if (sys::statx(directory, "", AT_EMPTY_PATH, STATX_MNT_ID, &ofDirectory) != 0 ||
      sys::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &ofFile) != 0)
    return errno == ENOSYS ? DosStatus::Success() : DosStatusFromErrno(errno);
  if ((ofDirectory.stx_mask & ofFile.stx_mask & STATX_MNT_ID) == 0 ||
      ofDirectory.stx_mnt_id == ofFile.stx_mnt_id)
    return DosStatus::Success();
  return DosStatus::Failure(dos_error::kAccessDenied);
}

// A hidden or system file is not DOS's to overwrite.
DosStatus MayWrite(const UnixPath& mapped, int fd, const struct stat& status) {
  if (!MayChange(mapped, status)) return DosStatus::Failure(dos_error::kAccessDenied);
  const DosResult<std::uint8_t> attributes = DosAttributesOfOpenFile(fd);
  if (!attributes.status.Ok()) return attributes.status;
  if ((attributes.value & (dos_attribute::kHidden | dos_attribute::kSystem)) != 0)
    return DosStatus::Failure(dos_error::kAccessDenied);
  return OnDirectorysMount(mapped.directory.Descriptor(), fd);
}

}  // namespace

bool IsPlainFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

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
    const DosStatus failed = DosStatusFromErrno(errno);
    sys::close(fd);
    return Failed<int>(failed);
  }
  if (IdentityOf(opened) != IdentityOf(seen)) {
    sys::close(fd);
    return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
  }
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

}  // namespace talvex::posix
