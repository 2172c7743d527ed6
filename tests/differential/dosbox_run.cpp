#include <algorithm>

#include "tests/differential/case_directory.h"
#include "tests/differential/host_runs.h"
#include "tests/dosbox/dosbox_session.h"

namespace talvex::differential {
namespace {

// Where a session's cases are on drive C:, as long a path as the other
// hosts' "Z:\tmp\tvAb12Cd".
constexpr char kCaseRoot[] = "C:\\TMP\\DIFFCASE";
// Enough that a DOSBox start is a small part of a session's time.
constexpr std::size_t kSessionCases = 250;

}  // namespace

HostRun RunInDosbox(const std::vector<Case>& cases) {
  HostRun run;
  for (std::size_t first = 0; first < cases.size(); first += kSessionCases) {
    dosbox::DosboxSession session;
    const std::size_t end = std::min(cases.size(), first + kSessionCases);
    for (std::size_t i = first; i < end; ++i) {
      const std::string directory = std::string(kCaseRoot) + "\\" + cases[i].directory;
      LayOut(cases[i], session.HostPath(directory));
      session.Add({directory, " " + cases[i].typed, {std::string("COMSPEC=") + dosbox::kRecordingCompiler}});
      run.directories.push_back(directory);
    }
    session.Run();
    for (std::size_t i = first; i < end; ++i) {
      const std::size_t index = i - first;
      const dosbox::ProgramRun& result = session.Result(index);
      Observation& seen = run.observations.emplace_back();
      seen.exitStatus = result.exitStatus;
      seen.problem = result.problem;
      seen.console = result.output;
      seen.shellTail = session.Record(index, "TL");
      seen.makeBat = session.Record(index, "BT");
      seen.files = FilesLeft(session.HostPath(run.directories[i]));
    }
  }
  return run;
}

}  // namespace talvex::differential
