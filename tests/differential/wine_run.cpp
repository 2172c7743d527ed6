/*
 * Lays out all the cases first, splits them into one list a runner, and starts the runners side by
 * side under a time limit. Each case's results come back through files named by its index, so they
 * are read once the runners have ended, and observations and directories keep the order of the
 * cases.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>

#include "tests/differential/case_directory.h"
#include "tests/differential/host_runs.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

// Wine's start and the end of its process tree, on top of a second a case.
constexpr std::size_t kRunSeconds = 120;
// Runners side by side in one Wine: a case waits mostly on Wine starting
// its two processes.
constexpr std::size_t kRunners = 4;

// A host path as Wine names it, on drive Z:.
std::string OnDriveZ(const fs::path& path) {
  std::string name = "Z:" + path.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

}  // namespace

HostRun RunUnderWine(const std::vector<Case>& cases) {
  const TempDir root;
  fs::create_directory(root / "R");
  // Each runner's list: NUL-ended fields, see wine_runner.cpp.
  const std::string start =
      OnDriveZ(TALVEX_WINE_EXE) + '\0' + OnDriveZ(TALVEX_WINDOWS_TOOLS "/recording_shell.exe") + '\0';
  std::vector<std::string> lists(kRunners, start);
  HostRun run;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const fs::path directory = root / cases[i].directory;
    LayOut(cases[i], directory);
    const std::string record = OnDriveZ(root / "R" / std::to_string(i));
    std::string environment;
    for (const std::string& entry : cases[i].environment) environment += entry + '\n';
    // Seven fields, in the order the runner reads them by position. The lists take contiguous
    // shares: of 10 cases, 0 to 2 go to list 0, 3 and 4 to list 1, 5 to 7 to list 2, 8 and 9 to
    // list 3.
    for (const std::string& field : {OnDriveZ(directory), " " + cases[i].typed, record + ".OUT",
                                     record + ".ST", record, cases[i].comspec, environment})
      lists[i * kRunners / cases.size()] += field + '\0';
    run.directories.push_back(OnDriveZ(directory));
  }
  std::vector<std::string> environment{"WINEDEBUG=-all"};
  for (const char* name : {"WINEPREFIX", "HOME", "WINEDLLOVERRIDES"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  std::vector<std::future<RunResult>> runners;
  for (std::size_t k = 0; k < kRunners; ++k) {
    const fs::path list = root / std::string("LIST").append(std::to_string(k));
    std::ofstream(list, std::ios::binary) << lists[k];
    // The list's path is copied, as it goes out of scope with each turn of the loop; what is
    // captured by reference outlives the threads, which are waited for below.
    runners.push_back(std::async(std::launch::async, [&, list] {
      return RunProcess({"timeout", "-k", "10", std::to_string(kRunSeconds + cases.size()), TALVEX_WINE,
                         TALVEX_WINDOWS_TOOLS "/wine_runner.exe", OnDriveZ(list)},
                        {{}, root.path(), environment, {}});
    }));
  }
  std::string ended;
  for (auto& runner : runners) ended.append(" ").append(std::to_string(runner.get().exitStatus));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string record = (root / "R" / std::to_string(i)).string();
    Observation& seen = run.observations.emplace_back();
    const std::optional<std::string> status = ReadIfThere(record + ".ST");
    // Digits alone are an exit status. Other text is the runner's reason, such as "no end within a
    // minute", and without a file the runners' own exit statuses are given instead.
    if (status && !status->empty() && status->find_first_not_of("0123456789") == std::string::npos)
      seen.exitStatus = std::stoi(*status);
    else
      seen.problem = status.value_or("no exit status: the runners ended first, with" + ended);
    seen.console = ReadIfThere(record + ".OUT").value_or("");
    seen.shellTail = ReadIfThere(record + ".TL");
    seen.makeBat = ReadIfThere(record + ".BT");
    seen.files = FilesLeft(root / cases[i].directory);
  }
  return run;
}

}  // namespace talvex::testing
