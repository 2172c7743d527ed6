#include <algorithm>
#include <optional>

#include "tests/differential/case_directory.h"
#include "tests/differential/fat_image.h"
#include "tests/differential/host_runs.h"
#include "tests/support/dosbox_session.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

// Where a session's cases are, as long a path as the other hosts'
// "Z:\tmp\tvAb12Cd": on drive C:, or on the FAT image D: for a case with
// hidden or system files.
constexpr char kCaseRoot[] = "\\TMP\\DIFFCASE\\";
// Enough that a DOSBox start is a small part of a session's time.
constexpr std::size_t kSessionCases = 250;

// DOSBox's SET takes about 1 KB: a case with more environment, or a COMSPEC
// of its own, is given its whole environment by EXEC.
DosCase DosCaseOf(const Case& generated, const std::string& directory) {
  DosCase dosCase{directory, " " + generated.typed, {}};
  const std::string comspec =
      "COMSPEC=" + (generated.comspec.empty() ? std::string(kRecordingCompiler) : generated.comspec);
  if (generated.comspec.empty() && generated.environment.empty()) {
    dosCase.environment = {comspec};
  } else {
    dosCase.ownEnvironment = generated.environment;
    dosCase.ownEnvironment.push_back(comspec);
  }
  return dosCase;
}

}  // namespace

HostRun RunInDosbox(const std::vector<Case>& cases) {
  HostRun run;
  for (std::size_t first = 0; first < cases.size(); first += kSessionCases) {
    DosboxSession session;
    const TempDir staging;
    FatImage image(session.ImageDrive(), staging.path());
    const std::size_t end = std::min(cases.size(), first + kSessionCases);
    std::vector<std::optional<std::size_t>> indices;
    for (std::size_t i = first; i < end; ++i) {
      const std::string path = kCaseRoot + cases[i].directory;
      run.directories.push_back((HasHiddenOrSystemFiles(cases[i]) ? "D:" : "C:") + path);
      if (cases[i].caseVariants) {
        indices.emplace_back();
        continue;
      }
      if (HasHiddenOrSystemFiles(cases[i]))
        image.LayOut(cases[i], path);
      else
        LayOut(cases[i], session.HostPath(run.directories[i]));
      indices.push_back(session.Add(DosCaseOf(cases[i], run.directories[i])));
    }
    image.Make();
    session.Run();
    for (std::size_t i = first; i < end; ++i) {
      Observation& seen = run.observations.emplace_back();
      const std::optional<std::size_t> index = indices[i - first];
      if (!index) {
        seen.problem = "not run: no DOS disk holds two names that differ only in case";
        continue;
      }
      const ProgramRun& result = session.Result(*index);
      seen.exitStatus = result.exitStatus;
      seen.problem = result.problem;
      seen.console = result.output;
      seen.shellTail = session.Record(*index, "TL");
      seen.makeBat = session.Record(*index, "BT");
      seen.files = HasHiddenOrSystemFiles(cases[i]) ? image.FilesLeft(kCaseRoot + cases[i].directory)
                                                    : FilesLeft(session.HostPath(run.directories[i]));
    }
  }
  return run;
}

}  // namespace talvex::testing
