#include "driver/file_errors.h"

#include "termination/error_messages.h"

namespace talvex {
int OpenFailureCode(const DosStatus& status) {
  if (status.IsSharingOrLockViolation()) return error_code::kPermissionDenied;
  switch (status.error) {
    case dos_error::kPathNotFound:
      return error_code::kPathNotFound;
    case dos_error::kTooManyOpenFiles:
      return error_code::kTooManyFiles;
    case dos_error::kAccessDenied:
      return status.extendedError == dos_error::kCannotMakeEntry ? error_code::kTooManyFiles
                                                                 : error_code::kPathFileAccessError;
    default:
      return error_code::kFileNotFound;
  }
}

int ReadWriteFailureCode(const DosStatus& status) {
  return status.IsSharingOrLockViolation() ? error_code::kPermissionDenied : error_code::kPathFileAccessError;
}

}  // namespace talvex
