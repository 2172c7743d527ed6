// make.bat in the current directory: written, run through the shell, deleted.
#pragma once

#include <string>
#include <string_view>

#include "driver/program.h"

namespace talvex {

// The full path of make.bat in the current directory. It is resolved once,
// before the shell runs: on DOS the current directory is the system's, and
// a compiler that changes it must not make TALVEX delete another make.bat.
std::string BatchFilePath(Program& program);

// Creates make.bat at the path or empties the one there, and writes the
// bytes; a make.bat that holds more than them after all gives "Path/File
// access error".
void WriteBatchFile(Program& program, const std::string& path, std::string_view bytes);

// The shell named by COMSPEC ("\COMMAND.COM" without it) runs make.bat;
// its exit status is not looked at. `path` is make.bat's, as written.
void RunBatchFile(Program& program, const std::string& path);

// Deletes every ordinary file that the search for the path finds.
void DeleteBatchFile(Program& program, const std::string& path);

}  // namespace talvex
