/*
 * Sorts the errno of a failed system call into plain DOS errors for refusals and critical errors
 * for disk faults; a failed program start uses the same table after one case of its own.
 */
#include "platform/linux/errors.h"

#include <cerrno>

namespace talvex::linux_host {

DosStatus DosStatusFromErrno(int error, HostOperation operation) {
  switch (error) {
    case ENOENT:
      return DosStatus::Failure(dos_error::kFileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosStatus::Failure(dos_error::kPathNotFound);
    case EMFILE:
    case ENFILE:
      return DosStatus::Failure(dos_error::kTooManyOpenFiles);
    case ENOMEM:
      return DosStatus::Failure(dos_error::kNotEnoughMemory);
    case ENOSPC:
    case EDQUOT:
      // At a create, a full disk gives error 5 with extended error 82, which the mappers read as a
      // full directory; elsewhere it is a critical write fault.
      if (operation == HostOperation::kCreate)
        return DosStatus::Failure(dos_error::kAccessDenied, dos_error::kCannotMakeEntry);
      return DosStatus::Critical(critical_error::kWriteFault, true);
    case EROFS:
      return DosStatus::Critical(critical_error::kWriteProtected, true);
    case EIO:
      return DosStatus::Critical(critical_error::kGeneralFailure, true);
    default:  // EACCES, EPERM, EISDIR, ETXTBSY and whatever else refuses
      return DosStatus::Failure(dos_error::kAccessDenied);
  }
}

DosStatus DosStatusFromSpawnError(int error) {
  // Left to the table, EAGAIN would reach the default and read as access denied.
  return error == EAGAIN ? DosStatus::Failure(dos_error::kNotEnoughMemory) : DosStatusFromErrno(error);
}

}  // namespace talvex::linux_host
