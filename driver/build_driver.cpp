#include "driver/build_driver.h"

#include <new>

#include "driver/build_settings.h"
#include "driver/command_line.h"
#include "driver/compile_command.h"
#include "driver/makefile_reader.h"
#include "termination/error_messages.h"

namespace talvex {

void RunBuildDriver(Program& program) {
  try {
    BuildSettings settings;
    const std::string makefileName = StartUpChecks(program, settings);
    ReadMakefile(program, makefileName, settings);
    RunCompileCommand(program, settings);
  } catch (const std::bad_alloc&) {
    program.end.RaiseFatalError(error_code::kOutOfStringSpace);
  }
}

}  // namespace talvex
