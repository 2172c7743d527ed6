// The compile command: from the build settings to the run of make.bat.
#pragma once

#include <string>

#include "driver/build_settings.h"
#include "driver/program.h"

namespace talvex {

// The pieces of the command line, in the order the make.bat line has them.
struct CommandPieces {
  std::string compilerCommand;  // the compiler directory, "\" unless it ends with one, "RC "
  std::string libraryOption;    // " -L" and the library directory in quotes
  std::string includeOption;    // " -I" and the include directory in quotes
  std::string appTypeOption;    // as the makefile set it
  std::string iconOption;       // empty, or " -g" and the icon file in quotes
  std::string sourceFile;       // as the makefile set it
};

// Turns the settings into the pieces: the icon option, the library and
// include options with their defaults, and the compiler command. Each text
// is moved out of the settings and made into its piece there, so the
// pieces take no memory beside what the settings held.
CommandPieces AssembleCommandPieces(Program& program, BuildSettings&& settings);

// The line of make.bat, without its CR LF.
std::string MakeBatLine(Program& program, const CommandPieces& pieces);

// Checks for a source file, prints the banner, writes, runs and deletes
// make.bat, and ends the run.
[[noreturn]] void RunCompileCommand(Program& program, BuildSettings&& settings);

}  // namespace talvex
