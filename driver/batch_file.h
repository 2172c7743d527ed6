// make.bat in the current directory: written, run through the shell, deleted.
#pragma once

#include <string_view>

#include "driver/program.h"

namespace talvex {

// Creates make.bat or empties the one there, and writes the bytes.
void WriteBatchFile(Program& program, std::string_view bytes);

// The shell named by COMSPEC ("\COMMAND.COM" without it) runs make.bat;
// its exit status is not looked at.
void RunBatchFile(Program& program);

// Deletes every ordinary file the name make.bat finds.
void DeleteBatchFile(Program& program);

}  // namespace talvex
