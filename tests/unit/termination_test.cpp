/*
 * Checks how a run ends: the text of a fatal report first, then the exit status, console output
 * and open handles that an end leaves behind. Cases with a spelled-out location use fixed call
 * sites, so that edits to this file don't change the expected hex digits. Whole endings run on an
 * in-memory DOS, where RunInMemory turns the program's end into an outcome to compare. The last
 * case calls ProgramEnd directly and so catches Terminated itself.
 */
#include <gtest/gtest.h>

#include "termination/error_messages.h"
#include "termination/fatal_report.h"
#include "termination/program_end.h"
#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

// The nine characters, four hex digits, a colon and four more, have no null after them, so the
// string needs the length too.
std::string LocationText(const CallSite& where) {
  const std::array<char, 9> location = ErrorLocation(where);
  return {location.data(), location.size()};
}

TEST(FatalReportTest, IsAnEmptyLineThenTheReportLine) {
  EXPECT_EQ(FatalReport(error_code::kBadFileName, {"driver/file_names.cpp", 42}).Bytes(),
            "\r\nBad file name in module TALVEX   at address DE17:002A\r\n");
}

// The report has a buffer of its own, and no report is cut: not the
// longest message's ("Path/File access error"), nor any other.
TEST(FatalReportTest, EveryMessageFitsItsBuffer) {
  const CallSite widest{"main.cpp", 0xFFFF};
  EXPECT_EQ(FatalReport(error_code::kPathFileAccessError, widest).Bytes(),
            "\r\nPath/File access error in module TALVEX   at address AF93:FFFF\r\n");
  // Codes without a message are included. The fixed tail comes after the message, so a report cut
  // anywhere would fail the second check.
  for (int code = 0; code <= 255; ++code) {
    const FatalReport report(code, widest);
    EXPECT_TRUE(report.Bytes().starts_with("\r\n")) << code;
    EXPECT_TRUE(report.Bytes().ends_with(" in module TALVEX   at address AF93:FFFF\r\n")) << code;
  }
}

// The segment hashes the file's name without its directory, so that it
// stays the same wherever the tree is built; the offset is the line's low
// 16 bits.
TEST(FatalReportTest, LocationIsSegmentAndOffsetInHex) {
  const std::pair<CallSite, const char*> cases[] = {
      {{"driver/file_names.cpp", 42}, "DE17:002A"},
      {{"C:\\src\\file_names.cpp", 42}, "DE17:002A"},
      {{"file_names.cpp", 42}, "DE17:002A"},
      {{"driver/batch_file.cpp", 1}, "7125:0001"},
      {{"/work/x/driver/batch_file.cpp", 0xABCD}, "7125:ABCD"},
      {{"batch_file.cpp", 0x1ABCD}, "7125:ABCD"},
      {{"C:\\src\\text.cpp", 0x12345}, "ADB2:2345"},
      {{"main.cpp", 0xFFFF}, "AF93:FFFF"},
      {{"", 0}, "1CD9:0000"},
  };
  for (const auto& [where, location] : cases) EXPECT_EQ(LocationText(where), location) << where.file;
}

TEST(FatalReportTest, LocationTellsFailingCallsApart) {
  // Keep these two calls on separate lines: the file is the same, so only the line number makes
  // the locations differ.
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
    // The handle is handed to program.end and not closed here, so the count of 0 below relies on
    // the end closing it.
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
    // The location follows the line of the failing call, so it is taken out before comparing.
    EXPECT_EQ(WithoutErrorLocation(dos.console), c.console);
    EXPECT_EQ(dos.keyWaits, c.keyWaits);
    EXPECT_EQ(dos.OpenHandles(), 0u);
  }
}

TEST(ProgramEndTest, ConsoleFlagsAreTakenAtStart) {
  MemoryDos dos;
  // Must be built before the flags are set below, as the test is that later changes don't bring a
  // key wait.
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
