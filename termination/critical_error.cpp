/*
 * Turns the hardware fault recorded in a DosStatus into one of the program's error numbers, which
 * ProgramEnd::EndOnCriticalError raises.
 */
#include "termination/critical_error.h"

#include "termination/error_messages.h"

namespace talvex {

int CriticalErrorCode(const DosStatus& status) {
  // Tested before the switch, so a sharing or lock violation gives 70 whatever criticalCode holds.
  if (status.IsSharingOrLockViolation()) return error_code::kPermissionDenied;
  switch (status.criticalCode) {
    case critical_error::kWriteProtected:
      return error_code::kPermissionDenied;
    case critical_error::kUnknownUnit:
      return error_code::kDeviceUnavailable;
    case critical_error::kWriteFault:
      return error_code::kDeviceFault;
    case critical_error::kDriveNotReady:
      // Not ready on a disk is 71; on a character device the break leads to 57.
      if (status.criticalOnDisk) return error_code::kDiskNotReady;
      break;
    case critical_error::kUnknownMedia:
      if (status.criticalOnDisk) return error_code::kDiskMediaError;
      break;
    default:
      break;
  }
  // Every other fault, and one on a character device, is an I/O error.
  return error_code::kDeviceIoError;
}

}  // namespace talvex
