// How the hosts' observations of a case are made comparable, and which of
// their differences are the hosts' own.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/differential/generated_case.h"
#include "tests/differential/host_runs.h"

namespace talvex::testing {

enum Host { kLinux, kWine, kDosbox, kHostCount };
using Observations = std::array<Observation, kHostCount>;

inline constexpr const char* kHostNames[kHostCount] = {"Linux", "Wine", "DOSBox"};

// The observation without what the host changes (the one place that says
// what that is; see comparison.cpp). `directory` is the case's directory
// as the host spells it.
Observation Normalised(Observation seen, const std::string& directory);

// The hosts a case is compared on: DOS never shows two entries for one
// name, so a case with case variants runs on Linux and under Wine only.
std::vector<Host> ComparedHosts(const Case& generated);

// Whether the hosts compared saw the same.
bool Agree(const Case& generated, const Observations& seen);

// The host difference, named in the manual, that explains why the hosts
// disagree on a case, or empty when none does; `dosDirectory` is the
// case's directory in DOSBox.
std::string HostDifference(const Case& generated, const Observations& seen, const std::string& dosDirectory);

// What differs between the hosts compared, field by field, for a report.
std::string Differences(const Case& generated, const Observations& seen);

}  // namespace talvex::testing
