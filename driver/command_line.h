// The makefile's name from the command line, and the checks on it.
#pragma once

#include <string>

#include "driver/build_settings.h"
#include "driver/program.h"

namespace talvex {

// The tail without its leading blanks, a to z upper-cased, up to CR or NUL.
std::string ReadCommandTail(Dos& dos);

// Ends the run with the usage line or the "does not exist" message, or
// gives the settings their starting values and returns the makefile name.
std::string StartUpChecks(Program& program, BuildSettings& settings);

}  // namespace talvex
