#include "driver/build_driver.h"

#include <new>
#include <utility>

#include "driver/build_settings.h"
#include "driver/command_line.h"
#include "driver/compile_command.h"
#include "driver/makefile_reader.h"
#include "termination/allocation_site.h"
#include "termination/error_messages.h"

namespace talvex {
namespace {

Program* running = nullptr;

// Called by operator new when no memory is left. It ends the run there and
// then, so nothing has to unwind: the DOS build has no exceptions. The
// location is the call that asked for the memory where it named itself,
// else this one.
void EndOutOfStringSpace() {
  running->end.RaiseFatalError(error_code::kOutOfStringSpace, AllocationSite::CurrentOr(CallSite::Current()));
}

}  // namespace

void RunBuildDriver(Program& program) {
  running = &program;
  std::set_new_handler(EndOutOfStringSpace);
  const std::string makefileName = StartUpChecks(program);
  BuildSettings settings = StartingSettings(program);
  ReadMakefile(program, makefileName, settings);
  RunCompileCommand(program, std::move(settings));
}

}  // namespace talvex
