#include "platform/linux/written_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/ascii.h"
#include "platform/dos_names.h"
#include "platform/linux/errors.h"
#include "platform/linux/names.h"
#include "platform/linux/plain_file.h"
#include "platform/linux/search.h"
#include "platform/linux/system_calls.h"

namespace talvex::linux_host {
namespace {

// An open file description's lock: it stays while any descriptor of that
// open file does (a classic fcntl lock goes at the close of any descriptor
// of the file), and a Unix byte-range lock on the file, which Wine takes
// for a Windows program (talvex.exe's on one byte far past the end too),
// conflicts with it.
DosStatus LockForThisRun(int fd) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (sys::fcntl(fd, F_OFD_SETLK, &whole) == 0) return DosStatus::Success();
  if (errno == EAGAIN || errno == EACCES)
    return DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation);
  return DosStatusFromErrno(errno);
}

}  // namespace

DosResult<int> WrittenFile::Record(const UnixPath& mapped, DosResult<int> opened) {
  if (!opened.status.Ok()) return opened;
  if (const DosStatus taken = Take(mapped, opened.value); !taken.Ok()) {
    sys::close(opened.value);
    return Failed<int>(taken);
  }
  return opened;
}

DosResult<int> WrittenFile::RecordMade(const UnixPath& mapped, int fd) {
  if (const DosStatus taken = Take(mapped, fd); !taken.Ok()) {
    // One that another run locked first is that run's now; else it is
    // taken back while it is open and the entry, so it is that file.
    if (!taken.IsSharingOrLockViolation() && IsTheEntry(fd, mapped.directory.Descriptor(), mapped.name))
      sys::unlinkat(mapped.directory.Descriptor(), mapped.name.c_str(), 0);
    sys::close(fd);
    return Failed<int>(taken);
  }
  return {DosStatus::Success(), fd};
}

DosStatus WrittenFile::Take(const UnixPath& mapped, int fd) {
  struct stat status;
  if (sys::fstat(fd, &status) != 0) return DosStatusFromErrno(errno);
  // The file recorded, opened again, is locked already, by this run, and
  // is the entry: the open compared it with the one it looked at.
  if (kept_ >= 0 && IdentityOf(status) == identity_) {
    if (mapped.inHeldDirectory) name_ = mapped.name;
    return DosStatus::Success();
  }
  if (const DosStatus locked = LockForThisRun(fd); !locked.Ok()) return locked;
  // A run that deleted the file between this open and the lock has let
  // it go; what is left is no make.bat. An entry that cannot be looked at
  // is that error.
  struct stat entry;
  const bool gone =
      sys::fstatat(mapped.directory.Descriptor(), mapped.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0;
  if (gone && errno != ENOENT) return DosStatusFromErrno(errno);
  if (gone || IdentityOf(entry) != IdentityOf(status)) return DosStatus::Failure(dos_error::kFileNotFound);
  if (!mapped.inHeldDirectory) return DosStatus::Success();
  const int kept = sys::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) return DosStatusFromErrno(errno);
  LetGo();
  kept_ = kept;
  identity_ = IdentityOf(status);
  name_ = mapped.name;
  return DosStatus::Success();
}

void WrittenFile::LetGo() {
  if (kept_ >= 0) sys::close(kept_);
  kept_ = -1;
  name_.clear();
}

bool WrittenFile::IsNamedWritten(const UnixPath& mapped) const {
  return !name_.empty() && mapped.inHeldDirectory && !HoldsWildcard(mapped.lastPart) &&
         NamesEntry(mapped.lastPart, name_);
}

DosResult<std::vector<FoundEntry>> WrittenFile::FindEntries() const {
  DosResult<std::vector<FoundEntry>> result;
  struct stat status;
  // Gone or replaced, it is not found; what keeps it from being looked at
  // is that error.
  if (const DosStatus still = StillWritten(status); !still.Ok()) {
    if (still.error != dos_error::kFileNotFound) result.status = still;
    return result;
  }
  const DosResult<std::uint8_t> attributes = DosAttributesOfOpenEntry(kept_, name_, status);
  if (!attributes.status.Ok()) return Failed<std::vector<FoundEntry>>(attributes.status);
  result.value.push_back({UpperAsciiText(SearchNameOf(name_)), attributes.value});
  return result;
}

DosStatus WrittenFile::Remove() {
  struct stat status;
  if (const DosStatus still = StillWritten(status); !still.Ok()) return still;
  if (!IsPlainFile(status) || (status.st_mode & S_IWUSR) == 0)
    return DosStatus::Failure(dos_error::kAccessDenied);
  if (sys::unlinkat(held_.Descriptor(), name_.c_str(), 0) != 0) return DosStatusFromErrno(errno);
  LetGo();
  return DosStatus::Success();
}

DosStatus WrittenFile::StillWritten(struct stat& status) const {
  if (sys::fstatat(held_.Descriptor(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return DosStatusFromErrno(errno);
  if (IdentityOf(status) != identity_) return DosStatus::Failure(dos_error::kFileNotFound);
  return DosStatus::Success();
}

}  // namespace talvex::linux_host
