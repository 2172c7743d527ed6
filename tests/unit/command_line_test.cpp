/*
 * Checks how the command tail becomes a makefile name and what a run does before it reads that
 * file, with a MemoryDos in place of the system. The fixture's Check runs StartUpChecks and then
 * StartingSettings inside one RunInMemory, and the tests read exit status, console, name and
 * settings afterwards. A usage line or a missing file ends the run with status 0, an error report
 * with 255.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

TEST(ReadCommandTailTest, TakesTheWholeTailUpperCased) {
  // Leading spaces go, but a leading tab and trailing spaces stay, and byte E4h is not raised. A
  // NUL or a CR ends the tail: "ab", CR, "cd" gives "AB".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"   ", ""},
      {" proj.mak", "PROJ.MAK"},
      {"a.mak extra", "A.MAK EXTRA"},
      {"  nofile.mak  ", "NOFILE.MAK  "},
      {"\tproj.mak", "\tPROJ.MAK"},
      {"\"q\"", "\"Q\""},
      {"x\xe4y", "X\xe4Y"},
      {std::string("ab\0cd", 5), "AB"},
      {"ab\rcd", "AB"},
      {"[z{", "[Z{"},
  };
  for (const auto& [arguments, name] : cases) {
    MemoryDos dos;
    dos.arguments = arguments;
    EXPECT_EQ(ReadCommandTail(dos), name);
  }
}

class StartUpChecksTest : public ::testing::Test {
 protected:
  // The checks and then the starting settings, as the driver runs them.
  RunOutcome Check() {
    return RunInMemory(dos, [&](Program& program) {
      makefileName = StartUpChecks(program);
      settings = StartingSettings(program);
    });
  }
  MemoryDos dos;
  // The old values differ from the empty starting ones, so a setting that was not written shows.
  BuildSettings settings{"old", "old", "old", "old", "old", "old"};
  std::string makefileName;
};

TEST_F(StartUpChecksTest, NoNameGivesTheUsageLineWithoutLineEnd) {
  for (const char* arguments : {"", "    "}) {
    dos.arguments = arguments;
    dos.console.clear();
    const RunOutcome outcome = Check();
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(dos.console, kUsage);
  }
}

TEST_F(StartUpChecksTest, MissingFileShowsTheNameAsRead) {
  dos.arguments = " nofile.mak  ";
  const RunOutcome outcome = Check();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(dos.console, "\"NOFILE.MAK  \" does not exist");
}

TEST_F(StartUpChecksTest, FoundFileGivesTheStartingSettings) {
  // Drives count from 0 for A:, so 2 is C:.
  dos.directories[2] = "WORK";
  dos.AddFile("C:\\WORK\\PROJ.MAK", "");
  dos.arguments = "proj.mak  ";
  EXPECT_FALSE(Check().ended);
  // The name keeps its trailing spaces, yet it finds PROJ.MAK.
  EXPECT_EQ(makefileName, "PROJ.MAK  ");
  EXPECT_EQ(settings.compilerDir, "C:\\WORK");
  for (const std::string* value : {&settings.libDir, &settings.incDir, &settings.sourceFile,
                                   &settings.iconFile, &settings.appTypeOption})
    EXPECT_EQ(*value, "");
  EXPECT_EQ(dos.console, "");
}

TEST_F(StartUpChecksTest, SearchWithoutAFreeHandleIsTooManyFiles) {
  dos.AddFile("C:\\PROJ.MAK", "");
  dos.faults[Operation::kFind] = DosStatus::Failure(dos_error::kTooManyOpenFiles);
  dos.arguments = "proj.mak";
  const RunOutcome outcome = Check();
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Too many files"));
}

TEST_F(StartUpChecksTest, BadNameEndsBeforeAnySettingIsSet) {
  dos.arguments = "\"proj.mak\"";
  const RunOutcome outcome = Check();
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Bad file name"));
  EXPECT_EQ(settings.compilerDir, "old");
}

}  // namespace
}  // namespace talvex::testing
