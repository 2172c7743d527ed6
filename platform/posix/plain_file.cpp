/*
 * Decides which mapped entries may be opened or changed, and opens them: the match count is tested
 * before the open, the file's kind and mode on the descriptor after it.
 */
#include "platform/posix/plain_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/host_errors.h"

namespace talvex {
namespace {

// Needs Lookup::kEveryMatch: under kEntry an exact spelling counts as 1 without a look for others.
bool IsOnlySpelling(const HostPath& mapped) { return mapped.matches == 1; }

}  // namespace

bool IsPlainFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

bool MayChange(const HostPath& mapped, const struct stat& status) {
  // The owner's write bit decides, even for root, whom the system would let write.
  return IsPlainFile(status) && IsOnlySpelling(mapped) && (status.st_mode & S_IWUSR) != 0;
}

DosResult<int> OpenPlainFile(const HostPath& mapped, int access) {
  if (!IsOnlySpelling(mapped)) return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
  const int fd = ::open(mapped.path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A link, or a socket, of the name.
    if (errno == ELOOP || errno == ENXIO) return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
    return Failed<int>(DosStatusFromErrno(errno));
  }
  // What was opened is checked, not what the name showed before.
  struct stat status;
  const bool refused =
      fstat(fd, &status) != 0 || !(access == O_RDONLY ? IsPlainFile(status) : MayChange(mapped, status));
  // O_NONBLOCK served only the open; clearing it leaves the other status flags as they are.
  if (refused || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return Failed<int>(DosStatus::Failure(dos_error::kAccessDenied));
  }
  return {DosStatus::Success(), fd};
}

}  // namespace talvex
