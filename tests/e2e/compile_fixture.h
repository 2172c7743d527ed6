// The fixture of the end-to-end runs that write make.bat: a project
// directory, a stand-in shell and the records it leaves.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {

class CompileTest : public ::testing::Test {
 protected:
  CompileTest() { InstallFixture("record-shell", shellDir / "shell"); }

  // Who runs make.bat: the stand-in shell as COMSPEC, or with no COMSPEC
  // the built-in interpreter.
  enum class Shell { kStandIn, kBuiltIn };

  // Runs on proj.mak in dir.
  RunResult Run(const std::string& makefile, std::vector<std::string> environment = {},
                Shell shell = Shell::kStandIn) {
    return RunWith(
        makefile, {.arguments = {"proj.mak"}, .directory = dir.path(), .environment = std::move(environment)},
        shell);
  }
  // The same, with the makefile written into the options' directory.
  RunResult RunWith(const std::string& makefile, RunOptions options, Shell shell = Shell::kStandIn,
                    const Surroundings& surroundings = {}) {
    std::ofstream(options.directory / "PROJ.MAK", std::ios::binary) << makefile;
    options.environment.push_back("TALVEX_RECORD=" + (records / "run").string());
    if (shell == Shell::kStandIn) options.environment.push_back("COMSPEC=" + (shellDir / "shell").string());
    return RunTalvex(options, surroundings);
  }
  std::string Record(const std::string& what) const { return records.Read("run." + what); }
  bool Recorded(const std::string& what) const { return fs::exists(records / ("run." + what)); }

  TempDir dir;
  TempDir shellDir;
  TempDir records;
};

}  // namespace talvex::testing
