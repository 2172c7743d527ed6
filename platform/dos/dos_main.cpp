// The DOS build's main: the same sequence as main.cpp, on the DOS host.
#include <cstdint>

#include "driver/build_driver.h"
#include "platform/dos/dos_host.h"
#include "termination/program_end.h"

extern "C" std::uint16_t talvex_psp_segment;

extern "C" void talvex_dos_main() {
  talvex::DosHost dos(talvex_psp_segment);
  talvex::ProgramEnd end(dos);
  end.Start();
  talvex::Program program{dos, end};
  talvex::RunBuildDriver(program);
}
