// Runs driver code against the in-memory DOS and catches its end.
#pragma once

#include <functional>

#include "driver/program.h"
#include "tests/support/expected_output.h"
#include "tests/support/memory_dos.h"

namespace talvex::testing {

struct RunOutcome {
  bool ended = false;  // false: the code returned without ending the run
  int exitStatus = -1;
};

inline RunOutcome RunInMemory(MemoryDos& dos, const std::function<void(Program&)>& body) {
  ProgramEnd end(dos);
  Program program{dos, end};
  try {
    body(program);
  } catch (const Terminated& terminated) {
    return {true, terminated.exitStatus};
  }
  return {};
}

}  // namespace talvex::testing
