// The build driver: the whole run from the command line to its end.
#pragma once

#include "driver/program.h"

namespace talvex {

[[noreturn]] void RunBuildDriver(Program& program);

}  // namespace talvex
