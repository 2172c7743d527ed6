// A generated case: a directory as a DOS disk could hold it, with a
// makefile somewhere in it, and the name typed after TALVEX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvex::testing {

struct CaseFile {
  std::string path;  // below the case's directory, parts joined by "/"
  std::string bytes;
  bool readOnly = false;
  bool hidden = false;
  bool system = false;
};

struct Case {
  // The directory it runs in, C1 for the first case, three levels below the
  // root on every host ("Z:\tmp\tvAb12Cd\C1", "C:\TMP\DIFFCASE\C1"), so
  // that the case's paths have one length on every host, and the limits on
  // a path and on the make.bat line meet it alike.
  std::string directory;
  std::vector<CaseFile> files;  // directories are made for them
  std::string typed;            // what follows "TALVEX " on the command line
  // Two entries whose names differ only in letter case: no DOS disk holds
  // them, so the case runs on Linux and under Wine only.
  bool caseVariants = false;
  // COMSPEC when it names no program; when empty, COMSPEC names the host's
  // recording shell.
  std::string comspec;
  // Entries before COMSPEC, "NAME=value", up to DOS's 32 KB in all.
  std::vector<std::string> environment;
};

// Whether a file of the case is hidden or system.
bool HasHiddenOrSystemFiles(const Case& generated);

// The case of that number for the seed, the same however many are made.
Case GenerateCase(std::uint64_t seed, std::size_t number);

// A case in a few lines, for a report.
std::string Describe(const Case& generated);

}  // namespace talvex::testing
