#include "tests/differential/comparison.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/reference_reader.h"
#include "platform/ascii.h"
#include "tests/differential/shown_bytes.h"
#include "tests/support/expected_output.h"

namespace talvex::testing {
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
  std::function<bool(const Case&, const Observations&, const std::string& dosDirectory)> explains;
};

bool OnlyDosboxDiffers(const Observations& seen) { return seen[kLinux] == seen[kWine]; }

// TALVEX.EXE holds the values and the make.bat line in one 64 KB data
// segment. These are the longest value alone in a makefile that still
// gives a compile, in C:\V, measured in DOSBox; the manual gives those of
// `file` and `comp` to the user. A longer current directory takes three
// bytes of each limit for each byte, since it stands three times in the
// line. A case may run out of string space only when the longest value it
// sets for each key, as a share of that key's limit, adds up to more than
// one: a value read and then replaced still leaves its hole in the heap.
struct ValueLimit {
  std::string BuildSettings::*setting;
  std::size_t longest;
};
constexpr ValueLimit kValueLimits[] = {{&BuildSettings::sourceFile, 25295},
                                       {&BuildSettings::compilerDir, 6562},
                                       {&BuildSettings::libDir, 19696},
                                       {&BuildSettings::incDir, 19696},
                                       {&BuildSettings::iconFile, 19694}};
constexpr std::size_t kMeasuredDirectory = 4;  // "C:\V"

bool PastDosLimits(const Case& generated, const std::string& dosDirectory) {
  const std::string_view makefile = generated.files.front().bytes;
  // The settings after each line: the makefile read as the rules say up to
  // each CR, and to its end (the settings start empty: a default is short).
  std::vector<std::size_t> ends;
  for (std::size_t end = makefile.find('\r'); end != std::string_view::npos;
       end = makefile.find('\r', end + 1))
    ends.push_back(end + 1);
  ends.push_back(makefile.size());
  std::array<std::size_t, std::size(kValueLimits)> longest{};
  for (const std::size_t end : ends) {
    const BuildSettings settings = fuzz::ReferenceRead(makefile.substr(0, end), {}).settings;
    for (std::size_t k = 0; k < longest.size(); ++k)
      longest[k] = std::max(longest[k], (settings.*kValueLimits[k].setting).size());
  }
  const std::size_t directoryCost = 3 * (dosDirectory.size() - kMeasuredDirectory);
  double shares = 0;
  for (std::size_t k = 0; k < longest.size(); ++k)
    shares += static_cast<double>(longest[k]) / static_cast<double>(kValueLimits[k].longest - directoryCost);
  return shares > 1;
}

// A directory part of the typed name that holds a wildcard.
bool WildcardInDirectory(const Case& generated) {
  const std::size_t last = generated.typed.find_last_of("\\/");
  return last != std::string::npos && generated.typed.find_first_of("?*") < last;
}

// The bytes of 7Fh and above that DOSBox takes in a name; it refuses the
// others as a path not found, where DOS takes every one.
constexpr std::string_view kDosboxHighBytes = "\xA0\xBD\xE5\xF6\xFF";

// A typed name with a wildcard and a byte of 7Fh or above that DOSBox refuses.
bool WildcardWithRefusedHighByte(const Case& generated) {
  const std::string& typed = generated.typed;
  return typed.find_first_of("?*") != std::string::npos &&
         std::any_of(typed.begin(), typed.end(), [](char c) {
           return static_cast<unsigned char>(c) >= 0x7F && kDosboxHighBytes.find(c) == std::string_view::npos;
         });
}

const KnownDifference kKnownDifferences[] = {
    // talvex(1), MS-DOS, and platform/msdos/README.md.
    {"TALVEX.EXE runs out of string space",
     [](const Case& generated, const Observations& seen, const std::string& dosDirectory) {
       return OnlyDosboxDiffers(seen) &&
              seen[kDosbox].console.ends_with(testing::Report("Out of string space")) &&
              PastDosLimits(generated, dosDirectory);
     }},
    // tests/differential/README.md: on a FAT image DOSBox matches a wildcard in
    // a directory part, where DOS finds no path.
    {"DOSBox takes a wildcard in a directory on a FAT image",
     [](const Case& generated, const Observations& seen, const std::string&) {
       return OnlyDosboxDiffers(seen) && HasHiddenOrSystemFiles(generated) && WildcardInDirectory(generated);
     }},
    // tests/differential/README.md: DOSBox's search refuses the pattern, so the
    // file that the other hosts find by it, and refuse to open, is not there.
    {"DOSBox refuses a high byte in a search pattern",
     [](const Case& generated, const Observations& seen, const std::string&) {
       return OnlyDosboxDiffers(seen) && WildcardWithRefusedHighByte(generated) &&
              seen[kLinux].console.ends_with(testing::Report("Bad file name")) &&
              seen[kDosbox].console.ends_with("\" does not exist");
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

std::vector<Host> ComparedHosts(const Case& generated) {
  if (generated.caseVariants) return {kLinux, kWine};
  return {kLinux, kWine, kDosbox};
}

bool Agree(const Case& generated, const Observations& seen) {
  for (const Host host : ComparedHosts(generated))
    if (seen[host] != seen[kLinux]) return false;
  return true;
}

std::string HostDifference(const Case& generated, const Observations& seen, const std::string& dosDirectory) {
  for (const KnownDifference& difference : kKnownDifferences)
    if (difference.explains(generated, seen, dosDirectory)) return difference.name;
  return "";
}

std::string Differences(const Case& generated, const Observations& seen) {
  // A field may be long: a report shows its start.
  constexpr std::size_t kShown = 400;
  const std::vector<Host> hosts = ComparedHosts(generated);
  std::array<std::vector<std::pair<std::string, std::string>>, kHostCount> fields;
  for (const Host host : hosts) fields[host] = Fields(seen[host]);
  std::string text;
  for (std::size_t field = 0; field < fields[kLinux].size(); ++field) {
    if (std::all_of(hosts.begin(), hosts.end(),
                    [&](Host host) { return fields[host][field] == fields[kLinux][field]; }))
      continue;
    text += "  " + fields[kLinux][field].first + ":\n";
    for (const Host host : hosts) {
      const std::string& value = fields[host][field].second;
      text += "    " + std::string(kHostNames[host]) + ": " + value.substr(0, kShown) +
              (value.size() > kShown ? "..." : "") + "\n";
    }
  }
  return text;
}

}  // namespace talvex::testing
