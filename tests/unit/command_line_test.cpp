#include "driver/command_line.h"

#include <new>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

TEST(CommandTailTest, TakesTheWholeTailUpperCased) {
  const std::pair<std::string, std::string> cases[] = {
      {"\r", ""},
      {"   \r", ""},
      {" proj.mak\r", "PROJ.MAK"},
      {"a.mak extra\r", "A.MAK EXTRA"},
      {"  nofile.mak  \r", "NOFILE.MAK  "},
      {"\tproj.mak\r", "\tPROJ.MAK"},
      {"\"q\"\r", "\"Q\""},
      {"x\xe4y\r", "X\xe4Y"},
      {"ab\0cd\r", "AB"},
      {"ab\rcd", "AB"},
      {"[z{\r", "[Z{"},
  };
  for (const auto& [tail, name] : cases) {
    MemoryDos dos;
    dos.tail = tail;
    EXPECT_EQ(ReadCommandTail(dos), name);
  }
}

class StartUpChecksTest : public ::testing::Test {
 protected:
  RunOutcome Check() {
    return RunInMemory(dos, [&](Program& program) { makefileName = StartUpChecks(program, settings); });
  }
  MemoryDos dos;
  BuildSettings settings{"old", "old", "old", "old", "old", "old"};
  std::string makefileName;
};

TEST_F(StartUpChecksTest, NoNameGivesTheUsageLineWithoutLineEnd) {
  for (const char* tail : {"\r", "    \r"}) {
    dos.tail = tail;
    dos.console.clear();
    const RunOutcome outcome = Check();
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(dos.console, "Usage:  TALVEX <makefilename>");
  }
}

TEST_F(StartUpChecksTest, MissingFileShowsTheNameAsRead) {
  dos.tail = " nofile.mak  \r";
  const RunOutcome outcome = Check();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(dos.console, "\"NOFILE.MAK  \" does not exist");
}

TEST_F(StartUpChecksTest, FoundFileGivesTheStartingSettings) {
  dos.directories[2] = "WORK";
  dos.AddFile("C:\\WORK\\PROJ.MAK", "");
  dos.tail = "proj.mak  \r";
  EXPECT_FALSE(Check().ended);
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
  dos.tail = "proj.mak\r";
  const RunOutcome outcome = Check();
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Too many files"));
}

TEST_F(StartUpChecksTest, BadNameEndsBeforeAnySettingIsSet) {
  dos.tail = "\"proj.mak\"\r";
  const RunOutcome outcome = Check();
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Bad file name"));
  EXPECT_EQ(settings.compilerDir, "old");
}

}  // namespace
}  // namespace talvex::testing

namespace talvex::testing {
namespace {

// A DOS whose command tail cannot be had for lack of memory: operator new
// calls the new handler when it finds none.
class NoMemoryDos : public MemoryDos {
 public:
  std::string commandTail() override {
    std::get_new_handler()();
    return tail;
  }
};

TEST(BuildDriverTest, NoMemoryForTextIsOutOfStringSpace) {
  NoMemoryDos dos;
  const RunOutcome outcome = RunInMemory(dos, [](Program& program) { RunBuildDriver(program); });
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Out of string space"));
}

}  // namespace
}  // namespace talvex::testing
