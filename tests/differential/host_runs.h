// What a case does on a host, and how each host runs a batch of cases: on
// every host the shell that COMSPEC names is a recording one, which keeps
// the command tail it is given and make.bat as it finds it, and says
// "RC ran", so what is seen is TALVEX's own doing, not a shell's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/differential/generated_case.h"

namespace talvex::testing {

struct Observation {
  std::optional<int> exitStatus;  // none when the run did not end
  std::string problem;            // why there is none
  std::string console;
  std::optional<std::string> shellTail;      // the shell's command tail, when it ran
  std::optional<std::string> makeBat;        // make.bat as the shell found it
  std::map<std::string, std::string> files;  // what the case's directory holds afterwards

  bool operator==(const Observation&) const = default;
};

struct HostRun {
  std::vector<Observation> observations;
  // Each case's directory as the host spells it, "Z:\tmp\tvAb12Cd\C1".
  std::vector<std::string> directories;
};

// talvex, one process a case.
HostRun RunOnLinux(const std::vector<Case>& cases);
// talvex.exe, hundreds of cases to a runner, four runners in one Wine.
HostRun RunUnderWine(const std::vector<Case>& cases);
// TALVEX.EXE, hundreds of cases to a DOSBox session.
HostRun RunInDosbox(const std::vector<Case>& cases);

}  // namespace talvex::testing
