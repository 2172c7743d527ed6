/*
 * Runs the cases one after another, each in its own directory under a temporary root, and gathers
 * the exit status, console, shell records and files left into an Observation at the same index as
 * its case.
 */
#include "tests/differential/case_directory.h"
#include "tests/differential/host_runs.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {

HostRun RunOnLinux(const std::vector<Case>& cases) {
  const TempDir root;
  fs::create_directory(root / "R");
  HostRun run;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const fs::path directory = root / cases[i].directory;
    LayOut(cases[i], directory);
    // The records go under R, outside the case's directory, so that FilesLeft does not take them
    // for the case's own files: case 3 gets R/3.TL and R/3.BT.
    const std::string record = (root / "R" / std::to_string(i)).string();
    std::vector<std::string> environment = cases[i].environment;
    environment.push_back("COMSPEC=" +
                          (cases[i].comspec.empty() ? TALVEX_RECORDING_SHELL : cases[i].comspec));
    environment.push_back("REC=" + record);
    const RunResult result =
        RunProcess({TALVEX_LINUX_BINARY, cases[i].typed}, {{}, directory, environment, {}});
    Observation& seen = run.observations.emplace_back();
    seen.exitStatus = result.exitStatus;
    seen.console = result.output;
    seen.shellTail = ReadIfThere(record + ".TL");
    seen.makeBat = ReadIfThere(record + ".BT");
    seen.files = FilesLeft(directory);
    run.directories.push_back(root.DosPath() + "\\" + cases[i].directory);
  }
  return run;
}

}  // namespace talvex::testing
