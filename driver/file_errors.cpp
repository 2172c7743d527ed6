/*
 * Translates DOS statuses into the program's error numbers, one function per kind of operation.
 * They do nothing but choose a number; the caller or program.end raises it. Where sharing and lock
 * violations are considered, they are tested before the plain error code and so take precedence
 * over it.
 */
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
      // Access denied has two meanings here, and the extended error separates a directory entry
      // that cannot be made from a refused path.
      return status.extendedError == dos_error::kCannotMakeEntry ? error_code::kTooManyFiles
                                                                 : error_code::kPathFileAccessError;
    default:
      return error_code::kFileNotFound;
  }
}

int ReadWriteFailureCode(const DosStatus& status) {
  return status.IsSharingOrLockViolation() ? error_code::kPermissionDenied : error_code::kPathFileAccessError;
}

int RemoveFailureCode(const DosStatus& status) {
  if (status.IsSharingOrLockViolation()) return error_code::kPermissionDenied;
  return status.error == dos_error::kAccessDenied ? error_code::kPathFileAccessError
                                                  : error_code::kFileNotFound;
}

int ShellFailureCode(const DosStatus& status) {
  return status.error == dos_error::kNotEnoughMemory ? error_code::kOutOfMemory
                                                     : error_code::kIllegalFunctionCall;
}

// Zero is not an error number: FindFirstMatch takes it as "no match" and returns an empty name.
int SearchFailureCode(const DosStatus& status) {
  // A host that needs a handle to search says so; no handle is no answer.
  return status.error == dos_error::kTooManyOpenFiles ? error_code::kTooManyFiles : 0;
}

}  // namespace talvex
