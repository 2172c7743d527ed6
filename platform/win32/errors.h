// GetLastError as the DOS error it stands for.
#pragma once

#include "platform/dos_vocabulary.h"
#include "platform/host_operation.h"

namespace talvex::win32 {

// A Windows error number, as GetLastError gives one.
DosStatus DosStatusFromWin32Error(unsigned long error, HostOperation operation = HostOperation::kOther);
// The last error of the calling thread.
DosStatus DosStatusFromLastError(HostOperation operation = HostOperation::kOther);

}  // namespace talvex::win32
