// The error number a failed file operation ends the run with.
#pragma once

#include "platform/dos.h"

namespace talvex {

int OpenFailureCode(const DosStatus& status);
int ReadWriteFailureCode(const DosStatus& status);

}  // namespace talvex
