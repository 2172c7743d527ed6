#include "driver/build_driver.h"
#include "termination/program_end.h"

#if defined(_WIN32)
#include "platform/win32/win32_dos.h"
#else
#include "platform/posix/posix_dos.h"
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if defined(_WIN32)
  talvex::Win32Dos dos;  // the tail comes from the raw command line
#else
  talvex::PosixDos dos(argc, argv);
#endif
  talvex::ProgramEnd end(dos);
  end.Start();
  talvex::Program program{dos, end};
  talvex::RunBuildDriver(program);
}
