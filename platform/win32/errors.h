// GetLastError as the DOS error it stands for.
#pragma once

#include "platform/dos_vocabulary.h"
#include "platform/host_operation.h"

namespace talvex::win32 {

DosStatus DosStatusFromWin32(unsigned long error, HostOperation operation = HostOperation::kOther);
DosStatus DosStatusFromLastError(HostOperation operation = HostOperation::kOther);

}  // namespace talvex::win32
