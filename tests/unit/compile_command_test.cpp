#include "driver/compile_command.h"

#include <regex>
#include <set>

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
      AssembleCommandPieces(program, c.settings);
      line = MakeBatLine(program, c.settings);
    });
    EXPECT_EQ(line, c.line);
  }
}

TEST(CompileCommandTest, PiecesOrLinesOf32768BytesAreIllegal) {
  const std::string big(32765, 'x');
  const BuildSettings cases[] = {
      {"C:\\", "", "", "a.c", big, ""},                            // the icon piece
      {"C:\\", big, "", "a.c", "", ""},                            // the library piece
      {"C:\\", "", "", std::string(32767 - 23 + 1, 's'), "", ""},  // the whole line
  };
  for (BuildSettings settings : cases) {
    MemoryDos dos;
    const RunOutcome outcome = RunInMemory(dos, [&](Program& program) {
      AssembleCommandPieces(program, settings);
      MakeBatLine(program, settings);
    });
    EXPECT_EQ(outcome.exitStatus, 255);
    EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Illegal function call"));
  }
  BuildSettings longest{"C:\\", "", "", std::string(32767 - 23, 's'), "", ""};
  MemoryDos dos;
  std::string line;
  RunInMemory(dos, [&](Program& program) {
    AssembleCommandPieces(program, longest);
    line = MakeBatLine(program, longest);
  });
  EXPECT_EQ(line.size(), 32767u);
}

class RunCompileCommandTest : public ::testing::Test {
 protected:
  RunCompileCommandTest() {
    dos.directories[2] = "PROJ";
    dos.AddDirectory("C:\\PROJ");
    dos.runner = [this](std::string_view, std::string_view) {
      const MemoryDos::Entry* batch = dos.Find("C:\\PROJ\\MAKE.BAT");
      batchSeenByShell = batch == nullptr ? "<none>" : batch->data;
      return DosStatus::Success();
    };
  }

  RunOutcome Run() {
    return RunInMemory(dos, [&](Program& program) { RunCompileCommand(program, settings); });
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
  dos.env = {"comspec=lower case does not count"};
  Run();
  EXPECT_EQ(dos.executed, std::vector<std::string>{"\\COMMAND.COM|/C make.bat"});
}

TEST_F(RunCompileCommandTest, NoSourceFileGivesTheMessageOnly) {
  settings.sourceFile.clear();
  const RunOutcome outcome = Run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(dos.console, "Error!\r\n No Source File Given\r\n");
  EXPECT_TRUE(dos.executed.empty());
  EXPECT_EQ(dos.Find("C:\\PROJ\\MAKE.BAT"), nullptr);
}

TEST_F(RunCompileCommandTest, ExistingLongerMakeBatIsCutToTheNewLine) {
  dos.AddFile("C:\\PROJ\\MAKE.BAT", std::string(1000, 'o'));
  Run();
  EXPECT_EQ(batchSeenByShell, "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" main.src\r\n");
}

TEST_F(RunCompileCommandTest, LongLinesAreWrittenWholeInBlocks) {
  settings.sourceFile = std::string(5000, 's');
  Run();
  EXPECT_EQ(batchSeenByShell, "C:\\PROJ\\RC  -L\"C:\\PROJ\" -I\"C:\\PROJ\" " + settings.sourceFile + "\r\n");
}

TEST_F(RunCompileCommandTest, FullDiskLeavesWhatWasWritten) {
  settings.sourceFile = std::string(2000, 's');
  dos.freeSpace = 700;
  const RunOutcome outcome = Run();
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), kBanner + Report("Disk full"));
  ASSERT_NE(dos.Find("C:\\PROJ\\MAKE.BAT"), nullptr);
  EXPECT_EQ(dos.Find("C:\\PROJ\\MAKE.BAT")->data.size(), 700u);
  EXPECT_EQ(dos.OpenHandles(), 0u);
  EXPECT_TRUE(dos.executed.empty());
}

struct FailureCase {
  std::function<void(MemoryDos&)> arrange;
  std::string message;
  bool makeBatStays;
};

TEST_F(RunCompileCommandTest, FailuresEndWithTheirMessage) {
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
         d.runner = [&d](std::string_view, std::string_view) {
           d.entries.erase("C:\\PROJ\\MAKE.BAT");
           return DosStatus::Success();
         };
       },
       "File not found", false},
      {[](MemoryDos& d) {
         d.runner = [&d](std::string_view, std::string_view) {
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
    fresh.directories[2] = "PROJ";
    fresh.AddDirectory("C:\\PROJ");
    c.arrange(fresh);
    BuildSettings copy = settings;
    const RunOutcome outcome =
        RunInMemory(fresh, [&](Program& program) { RunCompileCommand(program, copy); });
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
    return [=](MemoryDos& d) { d.faults[operation] = DosStatus::Failure(dos_error::kAccessDenied); };
  };
  const std::function<void(MemoryDos&)> failures[] = {
      fault(Operation::kWrite),  // the write that empties make.bat
      fault(Operation::kSeek), fault(Operation::kClose),
      [](MemoryDos& d) { d.freeSpace = 0; },  // the write of the line
  };
  const auto locationOf = [this](const std::function<void(MemoryDos&)>& arrange) {
    MemoryDos fresh;
    fresh.directories[2] = "PROJ";
    fresh.AddFile("C:\\PROJ\\MAKE.BAT", "old");  // nothing created, so the one close is the last
    arrange(fresh);
    BuildSettings copy = settings;
    RunInMemory(fresh, [&](Program& program) { RunCompileCommand(program, copy); });
    std::smatch location;
    EXPECT_TRUE(std::regex_search(fresh.console, location, std::regex(" at address (\\S+)\r\n")));
    return location[1].str();
  };
  std::set<std::string> locations;
  for (const auto& arrange : failures) {
    const std::string location = locationOf(arrange);
    EXPECT_EQ(locationOf(arrange), location);
    locations.insert(location);
  }
  EXPECT_EQ(locations.size(), std::size(failures));
}

TEST_F(RunCompileCommandTest, ReadOnlyMakeBatKeepsItsContents) {
  dos.AddFile("C:\\PROJ\\MAKE.BAT", "old contents", dos_attribute::kReadOnly);
  Run();
  EXPECT_EQ(dos.Find("C:\\PROJ\\MAKE.BAT")->data, "old contents");
}

}  // namespace
}  // namespace talvex::testing
