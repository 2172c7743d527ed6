// The makefile's name from the command line, and the checks on it.
#pragma once

#include <string>

#include "driver/build_settings.h"
#include "driver/program.h"

namespace talvex {

// The tail without its leading blanks, a to z upper-cased, up to CR or NUL.
std::string ReadCommandTail(Dos& dos);

// Ends the run with the usage line or the "does not exist" message, or
// returns the makefile name.
std::string StartUpChecks(Program& program);

// The settings the makefile starts from: the current directory as the
// compiler directory, the rest empty.
BuildSettings StartingSettings(Program& program);

}  // namespace talvex
