#include "driver/build_driver.h"
#include "platform/host.h"
#include "termination/program_end.h"

int main(int argc, char** argv) {
  const std::unique_ptr<talvex::Dos> dos = talvex::MakeHostDos(argc, argv);
  talvex::ProgramEnd end(*dos);
  talvex::Program program{*dos, end};
  talvex::RunBuildDriver(program);
}
