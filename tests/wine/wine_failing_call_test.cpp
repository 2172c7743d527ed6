// talvex.exe's whole run under Wine with the Nth call of one kind failing,
// for every N of the run and a few errors each: every run ends with a
// report the program knows, or as the clean run ends, and touches nothing
// but make.bat.
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "termination/error_messages.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

struct Outcome {
  RunResult result;
  bool failed = false;  // the planned call was made, and failed
  std::map<std::string, std::string> files;
};

// One run in a directory of its own: the makefile and a compiler that
// notes each start.
Outcome RunFailing(const std::string& plan) {
  TempDir dir, records;
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  dir.Write("RC.BAT", "@echo ran>> ran.txt\r\n");
  Outcome outcome;
  outcome.result =
      RunProcess({TALVEX_LAUNCHER, TALVEX_FAILING_CALL, "proj.mak"},
                 {.directory = dir.path(),
                  .environment = {"TALVEX_FAIL=" + plan, "TALVEX_FAILED=" + records.DosPath("failed")}});
  // The directory's name differs from run to run.
  const std::string here = dir.DosPath(), output = outcome.result.output;
  outcome.result.output.clear();
  std::size_t from = 0;
  for (std::size_t at; (at = output.find(here, from)) != std::string::npos; from = at + here.size())
    outcome.result.output += output.substr(from, at - from) + "@";
  outcome.result.output += output.substr(from);
  outcome.failed = fs::exists(records / "failed");
  for (const std::string& name : dir.List()) outcome.files[name] = dir.Read(name);
  return outcome;
}

// Each message the program may end a run with.
bool EndsWithAReport(const std::string& console) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view message = ErrorMessage(code);
    if (message != "Unprintable error" &&
        WithoutErrorLocation(console).ends_with(Report(std::string(message))))
      return true;
  }
  return false;
}

// A console write that fails loses its text, as on DOS: the run's output
// is the clean run's with one piece left out.
bool IsWithOnePieceLost(const std::string& output, const std::string& clean) {
  if (output.size() >= clean.size()) return false;
  std::size_t same = 0;
  while (same < output.size() && output[same] == clean[same]) ++same;
  return clean.ends_with(std::string_view(output).substr(same));
}

// The first call opens the current directory to hold it: without it no
// make.bat is known to be the one the shell runs, so none is written.
TEST(WineFailingCallTest, ACurrentDirectoryThatCannotBeHeldGetsNoMakeBat) {
  const Outcome outcome = RunFailing("CreateFileW 1 5");
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(WithoutErrorLocation(outcome.result.output), kBanner + Report("Path/File access error"));
  EXPECT_EQ(outcome.result.exitStatus, 255);
  EXPECT_EQ(outcome.files, (std::map<std::string, std::string>{{"PROJ.MAK", "file=a.c\r\n"},
                                                               {"RC.BAT", "@echo ran>> ran.txt\r\n"}}));
}

// make.bat's write (the second, after the banner's) on a full disk, the
// shell's start and the wait for its end: each ends with its report and
// leaves make.bat, and a shell that cannot be waited for runs nothing.
TEST(WineFailingCallTest, TheBatchFileWriteAndTheShellEndWithTheirReports) {
  const struct {
    const char* plan;
    const char* message;
  } cases[] = {
      {"WriteFile 2 112", "Disk full"},
      {"WriteFile 2 39", "Disk full"},
      {"CreateProcessA 1 8", "Out of memory"},
      {"CreateProcessA 1 2", "Illegal function call"},
      {"WaitForSingleObject 1 6", "Illegal function call"},
  };
  for (const auto& [plan, message] : cases) {
    const Outcome outcome = RunFailing(plan);
    ASSERT_TRUE(outcome.failed) << plan;
    EXPECT_EQ(WithoutErrorLocation(outcome.result.output), kBanner + Report(message)) << plan;
    EXPECT_EQ(outcome.result.exitStatus, 255) << plan;
    EXPECT_TRUE(outcome.files.contains("make.bat")) << plan;
    EXPECT_FALSE(outcome.files.contains("ran.txt")) << plan;
  }
}

TEST(WineFailingCallTest, EveryFailingCallEndsWithAReportOrAsTheCleanRun) {
  const Outcome clean = RunFailing("none 0 0");
  ASSERT_EQ(clean.result.exitStatus, 0);
  ASSERT_EQ(clean.files.at("ran.txt"), "ran\r\n");
  // Access denied, a sharing violation, not enough memory, a drive not ready.
  const std::vector<int> kFileErrors = {5, 32, 8, 21};
  const std::pair<const char*, std::vector<int>> kinds[] = {
      {"CreateFileW", kFileErrors},
      {"FindFirstFileW", kFileErrors},
      {"ReadFile", kFileErrors},
      {"GetFileInformationByHandle", kFileErrors},
      {"LockFileEx", kFileErrors},
      // make.bat's and the console's: a full disk, a full disk for the handle, access denied.
      {"WriteFile", {112, 39, 5}},
      // The shell: not enough memory, not found.
      {"CreateProcessA", {8, 2}},
      // The wait for the shell, the console's handles and mode: an invalid handle.
      {"WaitForSingleObject", {6}},
      {"GetStdHandle", {6}},
      {"GetConsoleMode", {6}},
  };
  for (const auto& [kind, errors] : kinds) {
    for (const int error : errors) {
      // Eight runs at a time, until one makes no call of the kind that fails.
      bool reached = true;
      int swept = 0;
      for (int first = 1; reached; first += 8) {
        std::vector<std::future<Outcome>> runs;
        for (int n = first; n < first + 8; ++n) {
          const std::string plan = std::string(kind) + " " + std::to_string(n) + " " + std::to_string(error);
          runs.push_back(std::async(std::launch::async, RunFailing, plan));
        }
        for (int n = first; n < first + 8; ++n) {
          const Outcome outcome = runs[static_cast<std::size_t>(n - first)].get();
          const std::string which =
              std::string(kind) + " #" + std::to_string(n) + " error " + std::to_string(error);
          if (!outcome.failed) {
            reached = false;
            continue;
          }
          ++swept;
          const bool asClean = outcome.result.output == clean.result.output && outcome.result.exitStatus == 0;
          const bool textLost = outcome.result.exitStatus == 0 &&
                                IsWithOnePieceLost(outcome.result.output, clean.result.output) &&
                                outcome.files.contains("ran.txt");
          EXPECT_TRUE(
              asClean || textLost ||
              (outcome.result.exitStatus == 255 && EndsWithAReport(outcome.result.output)) ||
              (outcome.result.exitStatus == 0 && outcome.result.output == "\"PROJ.MAK\" does not exist"))
              << which << ": status " << outcome.result.exitStatus << ", " << outcome.result.output;
          EXPECT_EQ(outcome.files.at("PROJ.MAK"), "file=a.c\r\n") << which;
          EXPECT_EQ(outcome.files.at("RC.BAT"), "@echo ran>> ran.txt\r\n") << which;
          for (const auto& [name, bytes] : outcome.files)
            EXPECT_TRUE(name == "PROJ.MAK" || name == "RC.BAT" || name == "make.bat" ||
                        (name == "ran.txt" && bytes == "ran\r\n"))
                << which << ": " << name;
          EXPECT_TRUE(!(asClean || textLost) || !outcome.files.contains("make.bat")) << which;
        }
      }
      EXPECT_GT(swept, 0) << kind << " is made by every run";
    }
  }
}

}  // namespace
}  // namespace talvex::testing
