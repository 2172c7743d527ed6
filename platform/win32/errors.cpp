/*
 * Maps Windows error numbers to DOS outcomes of two kinds: a Failure, which carries a DOS error
 * number, and a Critical, used for trouble with the drive or medium. A full disk can give either
 * kind, depending on the operation under way. Numbers not listed count as access denied.
 */
#include "platform/win32/errors.h"

#include <windows.h>

namespace talvex::win32 {

DosStatus DosStatusFromWin32Error(unsigned long error, HostOperation operation) {
  switch (error) {
    // File errors of Windows are DOS numbers already.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
    case ERROR_NOT_ENOUGH_MEMORY:
      return DosStatus::Failure(static_cast<int>(error));
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      // The second argument keeps the Windows number, since the first no longer tells sharing from
      // locking.
      return DosStatus::Failure(dos_error::kAccessDenied, static_cast<int>(error));
    case ERROR_OUTOFMEMORY:
      return DosStatus::Failure(dos_error::kNotEnoughMemory);
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
      return DosStatus::Failure(dos_error::kPathNotFound);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      // A full disk while creating is a plain failure to make the entry; in other operations it is
      // a write fault.
      if (operation == HostOperation::kCreate)
        return DosStatus::Failure(dos_error::kAccessDenied, dos_error::kCannotMakeEntry);
      return DosStatus::Critical(critical_error::kWriteFault, true);
    case ERROR_WRITE_PROTECT:
      return DosStatus::Critical(critical_error::kWriteProtected, true);
    case ERROR_NOT_READY:
      return DosStatus::Critical(critical_error::kDriveNotReady, true);
    case ERROR_UNRECOGNIZED_MEDIA:
      return DosStatus::Critical(critical_error::kUnknownMedia, true);
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
      return DosStatus::Critical(critical_error::kGeneralFailure, true);
    case ERROR_WRITE_FAULT:
      return DosStatus::Critical(critical_error::kWriteFault, true);
    default:
      return DosStatus::Failure(dos_error::kAccessDenied);
  }
}

// Call this before any other Windows call, which may overwrite the last error.
DosStatus DosStatusFromLastError(HostOperation operation) {
  return DosStatusFromWin32Error(GetLastError(), operation);
}

}  // namespace talvex::win32
