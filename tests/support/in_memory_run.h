// Runs driver code against the in-memory DOS and catches its end.
#pragma once

#include <functional>
#include <regex>
#include <string>

#include "driver/program.h"
#include "tests/support/memory_dos.h"

namespace talvex::testing {

struct RunOutcome {
  bool ended = false;  // false: the code returned without ending the run
  int exitStatus = -1;
};

inline RunOutcome RunInMemory(MemoryDos& dos, const std::function<void(Program&)>& body) {
  ProgramEnd end(dos);
  end.Start();
  Program program{dos, end};
  try {
    body(program);
  } catch (const Terminated& terminated) {
    return {true, terminated.exitStatus};
  }
  return {};
}

// The report with its location, which depends on the build, as SSSS:OOOO.
inline std::string WithoutErrorLocation(const std::string& console) {
  static const std::regex kLocation(" at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  return std::regex_replace(console, kLocation, " at address SSSS:OOOO\r\n");
}

inline std::string Report(const std::string& message) {
  return "\r\n" + message + " in module TALVEX   at address SSSS:OOOO\r\n";
}

}  // namespace talvex::testing
