// The error number each failed DOS call of the driver ends the run with:
// every mapping from a DOS status to the program's messages but one. A
// hardware fault never gets here: ProgramEnd::Check ends the run with the
// critical-error handler's message first (termination/critical_error.h).
#pragma once

#include "platform/dos_vocabulary.h"

namespace talvex {

// Opening the makefile or make.bat, and creating make.bat.
int OpenFailureCode(const DosStatus& status);
// Reading, writing, moving the pointer of and closing a file.
int ReadWriteFailureCode(const DosStatus& status);
// Deleting make.bat.
int RemoveFailureCode(const DosStatus& status);
// Starting the shell.
int ShellFailureCode(const DosStatus& status);
// The existence check's search, or 0 when its failure only means that
// nothing matched.
int SearchFailureCode(const DosStatus& status);

}  // namespace talvex
