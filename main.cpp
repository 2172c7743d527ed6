#include "driver/build_driver.h"
#include "platform/host.h"
#include "termination/program_end.h"

// Nothing allocates before the driver puts in its out-of-memory end, which
// needs the DOS and the two ends: so they live in static storage and here.
int main(int argc, char** argv) {
  talvex::Dos& dos = talvex::HostDos(argc, argv);
  talvex::ProgramEnd end(dos);
  talvex::Program program{dos, end};
  talvex::RunBuildDriver(program);
}
