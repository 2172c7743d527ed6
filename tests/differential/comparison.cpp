#include "tests/differential/comparison.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "tests/differential/shown_bytes.h"
#include "tests/support/expected_output.h"

namespace talvex::differential {
namespace {

constexpr char kDirectory[] = "<directory>";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What TALVEX itself may do differently on one host, each because the host
// is so made; the manual says so where the comment points.
struct KnownDifference {
  const char* name;
  std::function<bool(const Case&, const Observations&)> explains;
};

bool OnlyDosboxDiffers(const Observations& seen) { return seen[kLinux] == seen[kWine]; }

const KnownDifference kKnownDifferences[] = {
    // talvex(1), MS-DOS, and README, DOS: TALVEX.EXE holds its texts in one
    // 64 KB segment, so a long value ends with "Out of string space".
    {"TALVEX.EXE runs out of string space",
     [](const Case&, const Observations& seen) {
       return OnlyDosboxDiffers(seen) &&
              seen[kDosbox].console.ends_with(testing::Report("Out of string space"));
     }},
    // README, DOS: DOSBox ignores the hidden attribute on its own drives.
    {"DOSBox shows hidden files",
     [](const Case& generated, const Observations& seen) {
       return OnlyDosboxDiffers(seen) && std::any_of(generated.files.begin(), generated.files.end(),
                                                     [](const CaseFile& file) { return file.hidden; });
     }},
};

// The fields of an observation as a report shows them.
std::vector<std::pair<std::string, std::string>> Fields(const Observation& seen) {
  const auto maybe = [](const std::optional<std::string>& bytes) {
    return bytes ? Shown(*bytes, SIZE_MAX) : "none";
  };
  std::string files;
  for (const auto& [path, bytes] : seen.files) files += path + " " + Shown(bytes, SIZE_MAX) + "; ";
  return {{"exit status", (seen.exitStatus ? std::to_string(*seen.exitStatus) : "none") + " " + seen.problem},
          {"console", Shown(seen.console, SIZE_MAX)},
          {"shell tail", maybe(seen.shellTail)},
          {"make.bat as the shell found it", maybe(seen.makeBat)},
          {"files left", files}};
}

}  // namespace

// What the hosts change, and only that, is taken out:
// - the case's directory as the host spells it, "Z:\tmp\tvAb12Cd\C1" on
//   Linux and under Wine, "C:\TMP\DIFFCASE\C1" in DOSBox (the drive letter
//   and the spelling of the current directory), becomes "<directory>" in
//   the console, the shell's make.bat and the files left;
// - the location in the failure report, which depends on the build,
//   becomes SSSS:OOOO;
// - the letter case of the names of the files left: a file that DOS
//   creates is named in lower case on Linux (make.bat), in upper case
//   elsewhere.
Observation Normalised(Observation seen, const std::string& directory) {
  seen.console = testing::WithoutErrorLocation(Replaced(seen.console, directory, kDirectory));
  if (seen.makeBat) seen.makeBat = Replaced(*seen.makeBat, directory, kDirectory);
  std::map<std::string, std::string> files;
  for (auto& [path, bytes] : seen.files) {
    std::string name = path;
    std::transform(name.begin(), name.end(), name.begin(), UpperAscii);
    files[name] = Replaced(std::move(bytes), directory, kDirectory);
  }
  seen.files = std::move(files);
  return seen;
}

std::string HostDifference(const Case& generated, const Observations& seen) {
  for (const KnownDifference& difference : kKnownDifferences)
    if (difference.explains(generated, seen)) return difference.name;
  return "";
}

std::string Differences(const Observations& seen) {
  // A field may be long: a report shows its start.
  constexpr std::size_t kShown = 400;
  std::array<std::vector<std::pair<std::string, std::string>>, kHostCount> fields;
  for (int host = 0; host < kHostCount; ++host) fields[host] = Fields(seen[host]);
  std::string text;
  for (std::size_t field = 0; field < fields[0].size(); ++field) {
    if (fields[kLinux][field] == fields[kWine][field] && fields[kWine][field] == fields[kDosbox][field])
      continue;
    text += "  " + fields[0][field].first + ":\n";
    for (int host = 0; host < kHostCount; ++host) {
      const std::string& value = fields[host][field].second;
      text += "    " + std::string(kHostNames[host]) + ": " + value.substr(0, kShown) +
              (value.size() > kShown ? "..." : "") + "\n";
    }
  }
  return text;
}

}  // namespace talvex::differential
