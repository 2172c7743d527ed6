// Reads the makefile once and applies every line to the build settings.
#pragma once

#include <string>

#include "driver/build_settings.h"
#include "driver/program.h"

namespace talvex {

// Ends the run with the missing-"=" report when a line has no "=".
void ReadMakefile(Program& program, const std::string& makefileName, BuildSettings& settings);

}  // namespace talvex
