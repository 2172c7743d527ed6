// The compile command: from the build settings to the run of make.bat.
#pragma once

#include <string>

#include "driver/build_settings.h"
#include "driver/program.h"

namespace talvex {

// Turns the settings into their pieces of the command line, in place:
// the icon option, the library and include options with their defaults,
// and the compiler command.
void AssembleCommandPieces(Program& program, BuildSettings& settings);

// The line of make.bat, without its CR LF, from the assembled pieces.
std::string MakeBatLine(Program& program, const BuildSettings& settings);

// Checks for a source file, prints the banner, writes, runs and deletes
// make.bat, and ends the run.
[[noreturn]] void RunCompileCommand(Program& program, BuildSettings& settings);

}  // namespace talvex
