// GetLastError as the DOS error it stands for.
#pragma once

#include "platform/dos_vocabulary.h"
#include "platform/host_operation.h"

namespace talvex::win32 {

// The error given, as GetLastError gave it, or the last error itself.
DosStatus DosStatusFromLastError(unsigned long error, HostOperation operation = HostOperation::kOther);
DosStatus DosStatusFromLastError(HostOperation operation = HostOperation::kOther);

}  // namespace talvex::win32
