#include "driver/build_driver.h"
#include "platform/posix/posix_dos.h"
#include "termination/program_end.h"

int main(int argc, char** argv) {
  talvex::PosixDos dos(argc, argv);
  talvex::ProgramEnd end(dos);
  end.Start();
  talvex::Program program{dos, end};
  talvex::RunBuildDriver(program);
}
