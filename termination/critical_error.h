// What the critical-error handler makes of a hardware fault DOS reports.
#pragma once

#include "platform/dos_vocabulary.h"

namespace talvex {

// The program's error number for a status whose `critical` flag is set.
int CriticalErrorCode(const DosStatus& status);

}  // namespace talvex
