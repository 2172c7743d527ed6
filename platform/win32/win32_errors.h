// GetLastError as the DOS error it stands for.
#pragma once

#include "platform/dos.h"

namespace talvex {

enum class Win32Operation { kOther, kCreate };

DosStatus DosStatusFromWin32(unsigned long error, Win32Operation operation = Win32Operation::kOther);

}  // namespace talvex
