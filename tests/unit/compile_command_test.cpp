/*
 * Checks the way from settings to a compiler run: AssembleCommandPieces builds the parts,
 * MakeBatLine joins them, and RunCompileCommand writes the line to make.bat, has the shell run it
 * and deletes it. The line tests need just the first two calls; the others run the whole on a
 * MemoryDos whose runner stands in for the shell and can look at or change the disk at that
 * moment. Failures are arranged on that DOS before the run and read back as exit status, console
 * text, the state of make.bat and the count of open handles.
 */
#include "driver/compile_command.h"

#include <optional>
#include <regex>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

struct LineCase {
  BuildSettings settings;
  std::string line;
};

TEST(CompileCommandTest, SettingsBecomeTheMakeBatLine) {
  const LineCase cases[] = {
      {{"C:\\RCW", "", "", "main.src", "app.ico", " -GUI"},
       "C:\\RCW\\RC  -L\"C:\\RCW\" -I\"C:\\RCW\" -GUI -g\"app.ico\" main.src"},
      {{"C:\\PROJ", "", "", "main.src", "", ""}, "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" main.src"},
      {{"C:\\", "", "", "a.c", "", ""}, "C:\\RC  -L\"C:\\\" -I\"C:\\\" a.c"},
      {{"", "", "", "a.c", "", ""}, "\\RC  -L\"\" -I\"\" a.c"},
      {{"C:/RCW/", "", "", "a.c", "", ""}, "C:/RCW/\\RC  -L\"C:/RCW/\" -I\"C:/RCW/\" a.c"},
      {{"C:\\RC", "D:/LIBS", "", "a.c", "", " -CONS"}, "C:\\RC\\RC  -L\"D:/LIBS\" -I\"C:\\RC\" -CONS a.c"},
      {{"C:\\RC", "", "/INC", "my prog.c", "", ""}, "C:\\RC\\RC  -L\"C:\\RC\" -I\"/INC\" my prog.c"},
      {{"C:\\R\xE4", "\t", "", "\x01\xFF.c", "\x1A", ""},
       "C:\\R\xE4\\RC  -L\"\t\" -I\"C:\\R\xE4\" -g\"\x1A\" \x01\xFF.c"},
  };
  for (LineCase c : cases) {
    MemoryDos dos;
    std::string line;
    RunInMemory(dos, [&](Program& program) {
      line = MakeBatLine(program, AssembleCommandPieces(program, std::move(c.settings)));
    });
    EXPECT_EQ(line, c.line);
  }
}

// Each piece holds what its name says, the option's text with it.
TEST(CompileCommandTest, EachPieceHoldsItsPartOfTheLine) {
  MemoryDos dos;
  CommandPieces pieces;
  RunInMemory(dos, [&](Program& program) {
    pieces = AssembleCommandPieces(program, {"C:\\RCW", "", "/INC", "main.src", "app.ico", " -GUI"});
  });
  // This piece ends in a space and the next begins with one, which makes the two spaces after RC
  // in the joined line.
  EXPECT_EQ(pieces.compilerCommand, "C:\\RCW\\RC ");
  EXPECT_EQ(pieces.libraryOption, " -L\"C:\\RCW\"");
  EXPECT_EQ(pieces.includeOption, " -I\"/INC\"");
  EXPECT_EQ(pieces.appTypeOption, " -GUI");
  EXPECT_EQ(pieces.iconOption, " -g\"app.ico\"");
  // The source has no space of its own; joining the pieces puts one before it.
  EXPECT_EQ(pieces.sourceFile, "main.src");
}

TEST(CompileCommandTest, PiecesOrLinesOf32768BytesAreIllegal) {
  // The value itself is shorter than 32768 bytes, but a space, the option's two characters and two
  // quotes add 5 and make the piece 32770 bytes long.
  const std::string big(32765, 'x');
  const BuildSettings cases[] = {
      {"C:\\", "", "", "a.c", big, ""},                            // the icon piece
      {"C:\\", big, "", "a.c", "", ""},                            // the library piece
      {"C:\\", "", "", std::string(32767 - 23 + 1, 's'), "", ""},  // the whole line
  };
  for (BuildSettings settings : cases) {
    MemoryDos dos;
    const RunOutcome outcome = RunInMemory(dos, [&](Program& program) {
      MakeBatLine(program, AssembleCommandPieces(program, std::move(settings)));
    });
    EXPECT_EQ(outcome.exitStatus, 255);
    EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Illegal function call"));
  }
  // The 23 bytes are the line before its source: 5 for C:\RC, 2 spaces, 7 for each of the two
  // quoted options and a space after each. So a source of 32744 bytes makes 32767, the longest
  // line allowed, and the 32745 bytes above make one too many.
  BuildSettings longest{"C:\\", "", "", std::string(32767 - 23, 's'), "", ""};
  MemoryDos dos;
  std::string line;
  RunInMemory(dos, [&](Program& program) {
    line = MakeBatLine(program, AssembleCommandPieces(program, std::move(longest)));
  });
  EXPECT_EQ(line.size(), 32767u);
}

class RunCompileCommandTest : public ::testing::Test {
 protected:
  RunCompileCommandTest() {
    dos.directories[2] = "PROJ";
    dos.AddDirectory("C:\\PROJ");
    // make.bat is gone by the end of a successful run, so its contents have to be copied while the
    // shell would be running.
    dos.runner = [this](std::string_view, std::string_view) {
      const MemoryDos::Entry* batch = dos.Find("C:\\PROJ\\MAKE.BAT");
      batchSeenByShell = batch == nullptr ? "<none>" : batch->data;
      return DosStatus::Success();
    };
  }

  RunOutcome Run() {
    // A copy, so that a test can run the same settings more than once.
    BuildSettings copy = settings;
    return RunInMemory(dos, [&](Program& program) { RunCompileCommand(program, std::move(copy)); });
  }
  // The same on a DOS of the case's own, arranged by it.
  RunOutcome RunOn(MemoryDos& fresh, const std::function<void(MemoryDos&)>& arrange) const {
    fresh.directories[2] = "PROJ";
    fresh.AddDirectory("C:\\PROJ");
    // Called once the directory is there, so a case can add files to C:\PROJ or set a runner; the
    // fixture's own runner is not set on this DOS.
    arrange(fresh);
    BuildSettings copy = settings;
    return RunInMemory(fresh, [&](Program& program) { RunCompileCommand(program, std::move(copy)); });
  }

  MemoryDos dos;
  BuildSettings settings{"C:\\PROJ", "", "", "main.src", "", ""};
  std::string batchSeenByShell;
};

TEST_F(RunCompileCommandTest, WritesRunsAndDeletesMakeBat) {
  dos.env = {"PATH=C:\\", "COMSPEC=C:\\DOS\\COMMAND.COM", "COMSPEC=second"};
  const RunOutcome outcome = Run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(dos.console, kBanner);
  EXPECT_EQ(batchSeenByShell, "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" main.src\r\n");
  EXPECT_EQ(dos.executed, std::vector<std::string>{"C:\\DOS\\COMMAND.COM|/C make.bat"});
  EXPECT_EQ(dos.Find("C:\\PROJ\\MAKE.BAT"), nullptr);
  EXPECT_EQ(dos.OpenHandles(), 0u);
}

TEST_F(RunCompileCommandTest, DefaultShellIsCommandComOfTheCurrentDrive) {
  // The name is compared with its case, so this entry leaves the default in place.
  dos.env = {"comspec=lower case does not count"};
  Run();
  EXPECT_EQ(dos.executed, std::vector<std::string>{"\\COMMAND.COM|/C make.bat"});
}

// The shell is the value of the first entry that begins with COMSPEC= as
// it stands, however many entries and bytes come before it.
TEST_F(RunCompileCommandTest, ShellIsTheFirstEntryNamedComspec) {
  // Together 1250 entries of 9 bytes and one of 32005 put over 43000 bytes before COMSPEC, more
  // than a signed 16-bit offset can reach.
  std::vector<std::string> large;
  for (int i = 0; i < 1250; ++i)
    large.push_back(std::string("V").append(std::to_string(10000 + i)).append("=ab"));
  large.push_back("HUGE=" + std::string(32000, 'h'));
  large.push_back("COMSPEC=C:\\LAST.COM");
  // A name that is longer, that has something before it, or that has no "=" right after COMSPEC is
  // passed over. An empty value still counts as the shell and does not bring the default back.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"COMSPECX=no", "XCOMSPEC=no", "COMSPEC", "COMSPEC =no", "COMSPEC=C:\\SHELL.COM"}, "C:\\SHELL.COM"},
      {{"COMSPEC=", "COMSPEC=second"}, ""},
      {{"COMSPEC==x"}, "=x"},
      {large, "C:\\LAST.COM"},
      {{}, "\\COMMAND.COM"},
  };
  for (const auto& [environment, shell] : cases) {
    dos.env = environment;
    dos.executed.clear();
    Run();
    EXPECT_EQ(dos.executed, std::vector<std::string>{shell + "|/C make.bat"}) << shell;
  }
}

// On DOS the current directory is the system's: a compiler may leave it
// elsewhere, on another drive too. The make.bat deleted is the one written.
TEST_F(RunCompileCommandTest, CompilerThatChangesDirectoryLeavesAnotherMakeBat) {
  // The first case moves to another directory of C:, the second to drive D:. Each has a make.bat
  // there, which a bare name looked up again after the run would hit.
  const std::pair<std::string, std::function<void(MemoryDos&)>> cases[] = {
      {"C:\\OTHER\\MAKE.BAT", [](MemoryDos& d) { d.directories[2] = "OTHER"; }},
      {"D:\\MAKE.BAT", [](MemoryDos& d) { d.drive = 3; }},
  };
  for (const auto& [other, changeDirectory] : cases) {
    MemoryDos fresh;
    fresh.directories = {{2, "PROJ"}, {3, ""}};
    fresh.drives = {2, 3};
    fresh.AddDirectory("C:\\PROJ");
    fresh.AddFile(other, "the user's own");
    fresh.runner = [&](std::string_view, std::string_view) {
      changeDirectory(fresh);
      return DosStatus::Success();
    };
    BuildSettings copy = settings;
    const RunOutcome outcome =
        RunInMemory(fresh, [&](Program& program) { RunCompileCommand(program, std::move(copy)); });
    EXPECT_EQ(outcome.exitStatus, 0) << other;
    EXPECT_EQ(fresh.console, kBanner) << other;
    EXPECT_EQ(fresh.Find("C:\\PROJ\\MAKE.BAT"), nullptr) << other;
    ASSERT_NE(fresh.Find(other), nullptr) << other;
    EXPECT_EQ(fresh.Find(other)->data, "the user's own") << other;
  }
}

TEST_F(RunCompileCommandTest, NoSourceFileGivesTheMessageOnly) {
  settings.sourceFile.clear();
  const RunOutcome outcome = Run();
  EXPECT_EQ(outcome.exitStatus, 0);
  // The source is checked before the banner is shown: the message is all that the console holds.
  EXPECT_EQ(dos.console, kNoSource);
  EXPECT_TRUE(dos.executed.empty());
  EXPECT_EQ(dos.Find("C:\\PROJ\\MAKE.BAT"), nullptr);
}

TEST_F(RunCompileCommandTest, ExistingLongerMakeBatIsCutToTheNewLine) {
  // 1000 bytes against a line of 46, so without a cut 954 old bytes would follow it.
  dos.AddFile("C:\\PROJ\\MAKE.BAT", std::string(1000, 'o'));
  Run();
  EXPECT_EQ(batchSeenByShell, "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" main.src\r\n");
}

// A DOS that does not cut at the zero-byte write (DOSBox's FAT driver)
// leaves an older, longer make.bat's tail behind the line: the length
// after the line shows it, and a create cuts it, else make.bat is not run.
TEST_F(RunCompileCommandTest, AnOlderTailThatTheCutLeftIsCutByACreate) {
  const std::string old = "REM " + std::string(566, 'x') + "\r\nECHO STALE SECOND LINE RAN\r\n";
  const std::string line = "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" main.src\r\n";
  const std::string stale = line + old.substr(line.size());
  struct Case {
    std::set<Operation> cutsIgnored;
    std::optional<DosStatus> createFault;
    std::string console, makeBat;
  };
  // In the first case a create would fail, so a run without a report proves that none was made.
  // When both cuts are ignored, the length is still wrong after the create, which gives an access
  // error instead of a run.
  const Case cases[] = {
      // Only where the cut was missed does a create come.
      {{}, DosStatus::Failure(dos_error::kAccessDenied), kBanner, line},
      {{Operation::kWrite}, std::nullopt, kBanner, line},
      {{Operation::kWrite, Operation::kCreate},
       std::nullopt,
       kBanner + Report("Path/File access error"),
       stale},
      {{Operation::kWrite},
       DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation),
       kBanner + Report("Permission denied"),
       stale},
  };
  for (const Case& c : cases) {
    MemoryDos fresh;
    std::string seenByShell = "<not run>";
    const RunOutcome outcome = RunOn(fresh, [&](MemoryDos& d) {
      d.AddFile("C:\\PROJ\\MAKE.BAT", old);
      d.cutsIgnored = c.cutsIgnored;
      if (c.createFault) d.faults[Operation::kCreate] = *c.createFault;
      d.runner = [&](std::string_view, std::string_view) {
        seenByShell = d.Find("C:\\PROJ\\MAKE.BAT")->data;
        return DosStatus::Success();
      };
    });
    // The banner alone on the console marks the cases in which make.bat is run; a report after it
    // means that the shell was not started, and then the stale file stays.
    const bool runs = c.console == kBanner;
    SCOPED_TRACE(c.console);
    EXPECT_EQ(outcome.exitStatus, runs ? 0 : 255);
    EXPECT_EQ(WithoutErrorLocation(fresh.console), c.console);
    EXPECT_EQ(seenByShell, runs ? c.makeBat : "<not run>");
    const MemoryDos::Entry* left = fresh.Find("C:\\PROJ\\MAKE.BAT");
    EXPECT_EQ(left == nullptr ? "<none>" : left->data, runs ? "<none>" : c.makeBat);
    EXPECT_EQ(fresh.OpenHandles(), 0u);
  }
}

TEST_F(RunCompileCommandTest, LongLinesAreWrittenWholeInBlocks) {
  // At 5038 bytes with its line end, the line takes ten blocks of 512.
  settings.sourceFile = std::string(5000, 's');
  Run();
  EXPECT_EQ(batchSeenByShell, "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" " + settings.sourceFile + "\r\n");
}

// A full disk, or a write that fails after the first 512-byte block of
// the line, leaves make.bat with what reached the disk.
TEST_F(RunCompileCommandTest, FailedWriteLeavesWhatWasWritten) {
  struct Case {
    std::function<void(MemoryDos&)> arrange;
    std::string message;
    std::size_t written;
  };
  // With 700 bytes free the first block of 512 fits and the second is cut off at 188, so what is
  // left on disk need not end on a block boundary.
  const Case cases[] = {
      {[](MemoryDos& d) { d.freeSpace = 700; }, "Disk full", 700},
      {[](MemoryDos& d) {
         d.faults[Operation::kWrite] = DosStatus::Critical(critical_error::kWriteFault, true);
         d.faultyCall[Operation::kWrite] = 3;  // after the write that cuts make.bat and the first block
       },
       "Device fault", 512},
  };
  settings.sourceFile = std::string(2000, 's');
  const std::string line = "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" " + settings.sourceFile + "\r\n";
  for (const Case& c : cases) {
    MemoryDos fresh;
    const RunOutcome outcome = RunOn(fresh, c.arrange);
    EXPECT_EQ(outcome.exitStatus, 255) << c.message;
    EXPECT_EQ(WithoutErrorLocation(fresh.console), kBanner + Report(c.message));
    ASSERT_NE(fresh.Find("C:\\PROJ\\MAKE.BAT"), nullptr) << c.message;
    EXPECT_EQ(fresh.Find("C:\\PROJ\\MAKE.BAT")->data, line.substr(0, c.written)) << c.message;
    EXPECT_EQ(fresh.OpenHandles(), 0u) << c.message;
    EXPECT_TRUE(fresh.executed.empty()) << c.message;
  }
}

// makeBatStays tells whether the disk has an entry named MAKE.BAT afterwards, whoever made it: the
// read-only file and the directory that a case puts there count as well.
struct FailureCase {
  std::function<void(MemoryDos&)> arrange;
  std::string message;
  bool makeBatStays;
};

TEST_F(RunCompileCommandTest, FailuresEndWithTheirMessage) {
  // Operation and status are captured by value, as the returned function is called after this one
  // has returned. One DOS error can end in different messages: access denied alone gives
  // "Path/File access error", with a sharing or lock violation "Permission denied", and with the
  // cannot-make-entry code "Too many files".
  const auto fault = [](Operation operation, DosStatus status) {
    return [=](MemoryDos& d) { d.faults[operation] = status; };
  };
  const FailureCase cases[] = {
      {[](MemoryDos& d) { d.AddFile("C:\\PROJ\\MAKE.BAT", "old", dos_attribute::kReadOnly); },
       "Path/File access error", true},
      {[](MemoryDos& d) { d.AddDirectory("C:\\PROJ\\MAKE.BAT"); }, "Path/File access error", true},
      {[](MemoryDos& d) { d.heldFiles.insert("C:\\PROJ\\MAKE.BAT"); }, "Permission denied", false},
      {[](MemoryDos& d) { d.handleLimit = 0; }, "Too many files", false},
      {fault(Operation::kCreate, DosStatus::Failure(dos_error::kAccessDenied, dos_error::kCannotMakeEntry)),
       "Too many files", false},
      {fault(Operation::kCreate, DosStatus::Critical(critical_error::kWriteProtected, true)),
       "Permission denied", false},
      // The open after TALVEX's own create and close fails: the new make.bat stays.
      {[](MemoryDos& d) {
         d.faults[Operation::kOpen] = DosStatus::Critical(critical_error::kDriveNotReady, true);
         // Open 1 finds no make.bat and leads to the create, so open 2 is the one that follows it.
         d.faultyCall[Operation::kOpen] = 2;
       },
       "Disk not ready", true},
      {[](MemoryDos& d) {
         d.faults[Operation::kOpen] =
             DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation);
         d.faultyCall[Operation::kOpen] = 2;
       },
       "Permission denied", true},
      {fault(Operation::kWrite, DosStatus::Failure(dos_error::kAccessDenied, dos_error::kLockViolation)),
       "Permission denied", true},
      {fault(Operation::kWrite, DosStatus::Failure(dos_error::kAccessDenied)), "Path/File access error",
       true},
      {fault(Operation::kWrite, DosStatus::Critical(critical_error::kWriteFault, true)), "Device fault",
       true},
      {fault(Operation::kExecute, DosStatus::Failure(dos_error::kNotEnoughMemory)), "Out of memory", true},
      {fault(Operation::kExecute, DosStatus::Failure(dos_error::kFileNotFound)), "Illegal function call",
       true},
      {[](MemoryDos& d) {
         // d refers to the test's own DOS, which outlives the run, so the runner may hold it by
         // reference.
         d.runner = [&d](std::string_view, std::string_view) {
           // The delete comes after the shell returns, so a make.bat that is already gone by then
           // is an error and not a success.
           d.entries.erase("C:\\PROJ\\MAKE.BAT");
           return DosStatus::Success();
         };
       },
       "File not found", false},
      {[](MemoryDos& d) {
         d.runner = [&d](std::string_view, std::string_view) {
           // A hidden file is not found by the delete and stays, while the read-only one below is
           // found and refused.
           d.entries["C:\\PROJ\\MAKE.BAT"].attributes = dos_attribute::kHidden;
           return DosStatus::Success();
         };
       },
       "File not found", true},
      {[](MemoryDos& d) {
         d.runner = [&d](std::string_view, std::string_view) {
           d.entries["C:\\PROJ\\MAKE.BAT"].attributes = dos_attribute::kReadOnly;
           return DosStatus::Success();
         };
       },
       "Path/File access error", true},
      {fault(Operation::kRemove, DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation)),
       "Permission denied", true},
      {fault(Operation::kRemove, DosStatus::Failure(dos_error::kAccessDenied, dos_error::kLockViolation)),
       "Permission denied", true},
  };
  for (const FailureCase& c : cases) {
    MemoryDos fresh;
    const RunOutcome outcome = RunOn(fresh, c.arrange);
    EXPECT_EQ(outcome.exitStatus, 255) << c.message;
    EXPECT_EQ(WithoutErrorLocation(fresh.console), kBanner + Report(c.message)) << c.message;
    EXPECT_EQ(fresh.Find("C:\\PROJ\\MAKE.BAT") != nullptr, c.makeBatStays) << c.message;
    EXPECT_EQ(fresh.OpenHandles(), 0u) << c.message;
  }
}

// Each failing call reports where it stands in the driver, and the same
// failure reports the same place every time.
TEST_F(RunCompileCommandTest, EachFailingCallOfMakeBatHasItsOwnLocation) {
  const auto fault = [](Operation operation) {
    // These failures share one DOS error, so the place reported cannot come from the error itself,
    // just from the call that failed.
    return [=](MemoryDos& d) { d.faults[operation] = DosStatus::Failure(dos_error::kAccessDenied); };
  };
  const std::function<void(MemoryDos&)> failures[] = {
      fault(Operation::kWrite),  // the write that empties make.bat
      fault(Operation::kSeek),
      fault(Operation::kClose),
      [](MemoryDos& d) { d.freeSpace = 0; },  // the write of the line
      // The create that cuts what the zero-byte write left, and the check after it.
      [](MemoryDos& d) {
        d.AddFile("C:\\PROJ\\MAKE.BAT", std::string(1000, 'o'));
        d.cutsIgnored = {Operation::kWrite};
        d.faults[Operation::kCreate] = DosStatus::Failure(dos_error::kAccessDenied);
      },
      [](MemoryDos& d) {
        d.AddFile("C:\\PROJ\\MAKE.BAT", std::string(1000, 'o'));
        d.cutsIgnored = {Operation::kWrite, Operation::kCreate};
      },
  };
  const auto locationOf = [this](const std::function<void(MemoryDos&)>& arrange) {
    MemoryDos fresh;
    RunOn(fresh, [&](MemoryDos& d) {
      d.AddFile("C:\\PROJ\\MAKE.BAT", "old");  // nothing created, so the one close is the last
      arrange(d);
    });
    std::smatch location;
    // ASSERT_TRUE cannot stand in a lambda that returns a value. Without a match the submatch is
    // empty, so the lambda then returns an empty string.
    EXPECT_TRUE(std::regex_search(fresh.console, location, std::regex(" at address (\\S+)\r\n")));
    return location[1].str();
  };
  std::set<std::string> locations;
  for (const auto& arrange : failures) {
    const std::string location = locationOf(arrange);
    EXPECT_EQ(locationOf(arrange), location);
    locations.insert(location);
  }
  // A set drops duplicates, so six entries mean that no two failures share a location.
  EXPECT_EQ(locations.size(), std::size(failures));
}

TEST_F(RunCompileCommandTest, ReadOnlyMakeBatKeepsItsContents) {
  dos.AddFile("C:\\PROJ\\MAKE.BAT", "old contents", dos_attribute::kReadOnly);
  Run();
  // The open is refused before the write that would empty the file.
  EXPECT_EQ(dos.Find("C:\\PROJ\\MAKE.BAT")->data, "old contents");
}

}  // namespace
}  // namespace talvex::testing
