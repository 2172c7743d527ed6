// What every step of the build driver works with: the DOS it runs on and
// the two ends of the run.
#pragma once

#include "platform/dos.h"
#include "termination/program_end.h"

namespace talvex {

struct Program {
  Dos& dos;
  ProgramEnd& end;
};

}  // namespace talvex
