#include <gtest/gtest.h>

#include "termination/error_messages.h"
#include "termination/fatal_report.h"
#include "termination/program_end.h"
#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

TEST(FatalReportTest, IsAnEmptyLineThenTheReportLine) {
  const CallSite here = CallSite::Current();
  const std::string report = FatalReport(error_code::kBadFileName, here);
  EXPECT_EQ(report, "\r\nBad file name in module TALVEX   at address " + ErrorLocation(here) + "\r\n");
  EXPECT_TRUE(std::regex_match(ErrorLocation(here), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")));
}

TEST(FatalReportTest, LocationTellsFailingCallsApart) {
  const CallSite first = CallSite::Current();
  const CallSite second = CallSite::Current();
  EXPECT_NE(ErrorLocation(first), ErrorLocation(second));
  EXPECT_EQ(ErrorLocation(first), ErrorLocation(first));
}

TEST(ErrorMessagesTest, CodeWithoutMessageIsUnprintable) {
  for (int code : {0, 1, 6, 255}) EXPECT_EQ(ErrorMessage(code), "Unprintable error") << code;
}

TEST(ProgramEndTest, NormalEndWritesNothingAndClosesFiles) {
  MemoryDos dos;
  dos.AddFile("C:\\A.MAK", "x");
  const RunOutcome outcome = RunInMemory(dos, [](Program& program) {
    const DosResult<DosHandle> opened = program.dos.Open("C:\\A.MAK", OpenAccess::kReadOnly);
    program.end.FileOpened(opened.value);
    program.dos.WriteConsole("continued");
    program.end.EndProgram();
  });
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(dos.console, "continued");
  EXPECT_EQ(dos.OpenHandles(), 0u);
}

// The prompt appears only when both standard handles are the console.
TEST(ProgramEndTest, FatalErrorPromptsOnlyOnTheConsole) {
  const std::string report = Report("Bad file name");
  const std::string prompt = "\r\nPress any key to return to system\r\n";
  struct Case {
    bool input, output;
    std::string console;
    int keyWaits;
  };
  const Case cases[] = {
      {true, true, report + prompt, 1},
      {false, true, report, 0},
      {true, false, report, 0},
      {false, false, report, 0},
  };
  for (const Case& c : cases) {
    MemoryDos dos;
    dos.inputIsConsole = c.input;
    dos.outputIsConsole = c.output;
    dos.AddFile("C:\\A.MAK", "x");
    const RunOutcome outcome = RunInMemory(dos, [](Program& program) {
      program.end.FileOpened(program.dos.Open("C:\\A.MAK", OpenAccess::kReadOnly).value);
      program.end.RaiseFatalError(error_code::kBadFileName);
    });
    EXPECT_EQ(outcome.exitStatus, 255);
    EXPECT_EQ(WithoutErrorLocation(dos.console), c.console);
    EXPECT_EQ(dos.keyWaits, c.keyWaits);
    EXPECT_EQ(dos.OpenHandles(), 0u);
  }
}

TEST(ProgramEndTest, ConsoleFlagsAreTakenAtStart) {
  MemoryDos dos;
  ProgramEnd end(dos);
  dos.inputIsConsole = dos.outputIsConsole = true;  // too late to count
  try {
    end.RaiseFatalError(error_code::kDiskFull);
  } catch (const Terminated&) {
  }
  EXPECT_EQ(dos.keyWaits, 0);
}

}  // namespace
}  // namespace talvex::testing
