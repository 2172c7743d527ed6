// The compile run of TALVEX.EXE in DOSBox: make.bat, the shell, the end.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/dosbox_session.h"

namespace talvex::testing {
namespace {

const char kRcRan[] = "RC ran\r\n";
// The recording compiler as the shell: it records the tail and make.bat.
const std::string kRecordingShell = std::string("COMSPEC=") + kRecordingCompiler;

// DOSBox's shell echoes a line of make.bat as its prompt, the line and a LF.
std::string ShellEcho(const std::string& directory, const std::string& line) {
  return directory + ">" + line + "\n";
}

std::string Options(const std::string& directory) {
  return "  -L\"" + directory + "\" -I\"" + directory + "\"";
}

// The directory extended by parts of at most 8 characters until the path
// after "C:\" is `length` characters long.
std::string DirectoryOfLength(std::string directory, std::size_t length) {
  for (char part = 'A'; directory.size() - 3 < length; ++part) {
    const std::size_t room = length - (directory.size() - 3) - 1;
    // A part of 8 that left room for a separator alone would leave no part behind it.
    const std::size_t size = std::min<std::size_t>(room, room == 9 ? 7 : 8);
    directory += '\\' + std::string(size, part);
  }
  return directory;
}

TEST(DosCompileTest, TheOverviewExampleThroughDosboxShell) {
  DosboxSession session;
  session.Write("C:\\PROJ\\PROJ.MAK", "comp=C:\\RCW\r\ngui=1\r\nicon=app.ico\r\nfile=main.src\r\n");
  session.InstallCompiler("C:\\RCW");
  const std::size_t run = session.Add({"C:\\PROJ", " PROJ.MAK", {}});
  session.Run();
  const std::string tail = Options("C:\\RCW") + " -GUI -g\"app.ico\" main.src";
  ExpectRun(session, run, kBanner + ShellEcho("C:\\PROJ", "C:\\RCW\\RC" + tail) + kRcRan, 0);
  EXPECT_EQ(session.Record(run, "TL"), tail);
  EXPECT_EQ(session.Record(run, "BT"), "C:\\RCW\\RC" + tail + "\r\n");
  EXPECT_EQ(session.List("C:\\PROJ"), std::vector<std::string>{"PROJ.MAK"});
}

struct Case {
  std::string makefile;
  std::string makeBat;  // as the shell finds it; "%" stands for the current directory
  std::string oldMakeBat = "";
};

// The recording compiler as COMSPEC sees the tail and make.bat unparsed.
TEST(DosCompileTest, MakeBatHoldsTheLineAndTheShellGetsSlashCMakeBat) {
  const Case cases[] = {
      {"file=main.src\r\n", "%\\RC" + Options("%") + " main.src\r\n"},
      {"comp=C:\\RCW\r\ngui=1\r\nicon=app.ico\r\nfile=main.src\r\n",
       "C:\\RCW\\RC" + Options("C:\\RCW") + " -GUI -g\"app.ico\" main.src\r\n"},
      {"file=my prog\t\xE4\x01.c\r\nlib=D:\\LIBS\r\ncomp=C:/RCW/\r\n",
       "C:/RCW/\\RC  -L\"D:/LIBS\" -I\"C:/RCW/\" my prog\t\xE4\x01.c\r\n"},
      {"comp=\r\ncons=1\r\nfile=a.c\r\n", "\\RC  -L\"\" -I\"\" -CONS a.c\r\n"},
      {"comp=C:\\RC\r\nfile=a.c\r\n", "C:\\RC\\RC" + Options("C:\\RC") + " a.c\r\n", std::string(2000, 'o')},
      {"file=" + std::string(300, 's') + "\r\n",
       "%\\RC" + Options("%") + " " + std::string(300, 's') + "\r\n"},
  };
  DosboxSession session;
  std::vector<std::pair<std::string, std::size_t>> runs;
  for (const Case& c : cases) {
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", c.makefile);
    if (!c.oldMakeBat.empty()) session.Write(here + "\\MAKE.BAT", c.oldMakeBat);
    runs.emplace_back(here, session.Add({here, " proj.mak", {kRecordingShell}}));
  }
  session.Run();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& [here, run] = runs[i];
    std::string makeBat = cases[i].makeBat;
    for (std::size_t at; (at = makeBat.find('%')) != std::string::npos;) makeBat.replace(at, 1, here);
    ExpectRun(session, run, kBanner + std::string(kRcRan), 0);
    EXPECT_EQ(session.Record(run, "TL"), "/C make.bat") << here;
    EXPECT_EQ(session.Record(run, "BT"), makeBat) << here;
    EXPECT_EQ(session.List(here), std::vector<std::string>{"PROJ.MAK"}) << here;
  }
}

// MS-DOS's 47h writes at most 64 bytes, but DOSBox lets CD reach 78
// characters. It takes no full path of more than 81, though: from 70 on,
// the makefile is named from the root, and make.bat's path is refused
// with error 3.
TEST(DosCompileTest, CurrentDirectoriesUpToTheLongestDosboxAllows) {
  DosboxSession session;
  struct Run {
    std::string directory;
    std::size_t index;
    bool pathTooLong;
  };
  std::vector<Run> runs;
  for (std::size_t length : {63, 64, 71, 72, 78}) {
    const std::string top = session.NewDirectory();
    const std::string here = DirectoryOfLength(top, length);
    const bool pathTooLong = length >= 70;
    session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
    session.Write(top + "\\PROJ.MAK", "file=a.c\r\n");
    const std::string tail = pathTooLong ? std::string(" ").append(top, 2) + "\\PROJ.MAK" : " proj.mak";
    runs.push_back({here, session.Add({here, tail, {kRecordingShell}}), pathTooLong});
  }
  session.Run();
  for (const Run& run : runs) {
    if (run.pathTooLong) {
      ExpectRun(session, run.index, kBanner + Report("Path not found"), 255);
      EXPECT_FALSE(session.Record(run.index, "TL"));
    } else {
      ExpectRun(session, run.index, kBanner + std::string(kRcRan), 0);
      EXPECT_EQ(session.Record(run.index, "BT"),
                run.directory + "\\RC" + Options(run.directory) + " a.c\r\n");
    }
    EXPECT_EQ(session.List(run.directory), std::vector<std::string>{"PROJ.MAK"}) << run.directory;
  }
}

TEST(DosCompileTest, RunsAndEndsWhateverTheCompileDoes) {
  DosboxSession session;
  // The compiler in the current directory, found by the default compiler directory.
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=main.src\r\n");
  session.InstallCompiler(here);
  const std::size_t found = session.Add({here, " PROJ.MAK", {}});
  // At the root the compiler directory ends with its backslash already.
  session.Write("C:\\PROJ.MAK", "file=main.src\r\n");
  session.InstallCompiler("C:\\");
  const std::size_t atRoot = session.Add({"C:\\", " PROJ.MAK", {}});
  const std::string missing = session.NewDirectory();
  session.Write(missing + "\\PROJ.MAK", "comp=C:\\NO\\SUCH\r\nfile=a.c\r\n");
  const std::size_t noCompiler = session.Add({missing, " PROJ.MAK", {}});
  const std::string noSource = session.NewDirectory();
  session.Write(noSource + "\\PROJ.MAK", "comp=C:\\BIN\r\n");
  const std::size_t withoutSource = session.Add({noSource, " PROJ.MAK", {}});
  session.Run();

  const std::string line = here + "\\RC" + Options(here) + " main.src";
  ExpectRun(session, found, kBanner + ShellEcho(here, line) + kRcRan, 0);
  EXPECT_EQ(session.Record(found, "TL"), Options(here) + " main.src");
  EXPECT_EQ(session.List(here), (std::vector<std::string>{"PROJ.MAK", "RC.COM"}));

  ExpectRun(session, atRoot, kBanner + ShellEcho("C:\\", "C:\\RC" + Options("C:\\") + " main.src") + kRcRan,
            0);
  EXPECT_EQ(session.Record(atRoot, "BT"), "C:\\RC" + Options("C:\\") + " main.src\r\n");
  EXPECT_FALSE(session.Exists("C:\\MAKE.BAT"));

  // DOSBox's shell says so in words of its own; the run ends normally.
  const ProgramRun& result = session.Result(noCompiler);
  EXPECT_EQ(result.output.substr(0, std::string(kBanner).size()), kBanner);
  EXPECT_EQ(result.exitStatus, 0) << result.problem;
  EXPECT_EQ(session.List(missing), std::vector<std::string>{"PROJ.MAK"});

  ExpectRun(session, withoutSource, "Error!\r\n No Source File Given\r\n", 0);
  EXPECT_FALSE(session.Record(withoutSource, "TL"));
  EXPECT_EQ(session.List(noSource), std::vector<std::string>{"PROJ.MAK"});
}

TEST(DosCompileTest, FailuresAroundMakeBat) {
  DosboxSession session;
  const auto directoryWith = [&](const std::string& makefile) {
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", makefile);
    return here;
  };
  const std::string readOnly = directoryWith("file=a.c\r\n");
  session.Write(readOnly + "\\MAKE.BAT", "old\r\n");
  session.MakeReadOnly(readOnly + "\\MAKE.BAT");
  const std::size_t readOnlyRun = session.Add({readOnly, " proj.mak", {kRecordingShell}});

  const std::string directory = directoryWith("file=a.c\r\n");
  session.Write(directory + "\\MAKE.BAT\\A.TXT", "");
  const std::size_t directoryRun = session.Add({directory, " proj.mak", {kRecordingShell}});

  // A compiler that deletes make.bat; DOSBox's shell runs a .BAT itself.
  const std::string deleted = directoryWith("file=a.c\r\n");
  session.Write(deleted + "\\RC.BAT", "@del make.bat\r\n");
  const std::size_t deletedRun = session.Add({deleted, " proj.mak", {}});

  // Shells that cannot be run: none there; without COMSPEC \COMMAND.COM of
  // the current drive, which C: does not have; a directory; a device, which
  // DOSBox would hang on, by any name DOS takes for one.
  std::vector<std::pair<std::string, std::size_t>> noShellRuns;
  for (const char* comspec : {"C:\\NO\\SUCH\\SHELL.COM", "", "C:\\BIN", "NUL", "C:\\BIN\\NUL.COM"}) {
    const std::string here = directoryWith("file=a.c\r\n");
    noShellRuns.emplace_back(here, session.Add({here, " proj.mak", {std::string("COMSPEC=") + comspec}}));
  }

  const std::string tooLong = directoryWith("file=" + std::string(32760, 's') + "\r\n");
  const std::size_t tooLongRun = session.Add({tooLong, " proj.mak", {kRecordingShell}});
  session.Run();

  ExpectRun(session, readOnlyRun, kBanner + Report("Path/File access error"), 255);
  EXPECT_EQ(session.Read(readOnly + "\\MAKE.BAT"), "old\r\n");
  EXPECT_FALSE(session.Record(readOnlyRun, "TL"));

  ExpectRun(session, directoryRun, kBanner + Report("Path/File access error"), 255);
  EXPECT_FALSE(session.Record(directoryRun, "TL"));

  const std::string line = deleted + "\\RC" + Options(deleted) + " a.c";
  ExpectRun(session, deletedRun, kBanner + ShellEcho(deleted, line) + Report("File not found"), 255);
  EXPECT_EQ(session.List(deleted), (std::vector<std::string>{"PROJ.MAK", "RC.BAT"}));

  for (const auto& [here, run] : noShellRuns) {
    ExpectRun(session, run, kBanner + Report("Illegal function call"), 255);
    EXPECT_EQ(session.List(here), (std::vector<std::string>{"MAKE.BAT", "PROJ.MAK"})) << here;
  }

  // The 64 KB data segment holds the line and the value, not every copy of it on the way to make.bat.
  ExpectRun(session, tooLongRun, Report("Out of string space"), 255);
  EXPECT_EQ(session.List(tooLong), std::vector<std::string>{"PROJ.MAK"});
  EXPECT_FALSE(session.Record(tooLongRun, "TL"));
}

// COMSPEC is looked up where the environment is: behind 1,250 entries of
// 8 bytes (10 KB), or behind one entry of 32,000 bytes.
TEST(DosCompileTest, TheShellOfALargeEnvironment) {
  std::vector<std::string> manyEntries;
  for (int i = 10000; i < 11250; ++i)
    manyEntries.push_back(std::string("V").append(std::to_string(i)) + "=x");
  std::vector<std::string> oneLargeEntry{std::string("BIG=").append(32000 - 4, 'b')};
  DosboxSession session;
  std::vector<std::pair<std::string, std::size_t>> runs;
  for (std::vector<std::string> environment : {manyEntries, oneLargeEntry}) {
    environment.push_back(kRecordingShell);
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
    DosCase run{here, " proj.mak", {}};
    run.ownEnvironment = environment;
    runs.emplace_back(here, session.Add(run));
  }
  session.Run();
  for (const auto& [here, run] : runs) {
    ExpectRun(session, run, kBanner + std::string(kRcRan), 0);
    EXPECT_EQ(session.Record(run, "TL"), "/C make.bat");
    EXPECT_EQ(session.List(here), std::vector<std::string>{"PROJ.MAK"});
  }
}

// An arena header: its kind, 'M' or 'Z' for a valid one, and the block's
// size in paragraphs at offset 3.
std::string ArenaHeader(char kind, std::uint16_t paragraphs) {
  std::string header(kArenaHeaderSize, '\0');
  header[0] = kind;
  header[3] = static_cast<char>(paragraphs & 0xFF);
  header[4] = static_cast<char>(paragraphs >> 8);
  return header;
}

// A program that starts TALVEX itself may hand it an environment without
// its final double NUL: COMSPEC is looked for no further than the block's
// end, which the arena header gives, else 32 KB, and never past the
// segment. Without the double NUL in its first 32 KB, DOS cannot copy the
// environment for the shell, so EXEC fails and make.bat is left.
TEST(DosCompileTest, TheEnvironmentEndsWithItsBlock) {
  const std::string entries("A=1\0B=2\0", 8);
  const std::string unended = entries + std::string(65536 - entries.size(), 'A');
  // A block of 2 KB that ends inside the value of a COMSPEC entry, at
  // "COMSPEC=C:\NO": a cut-off entry does not count, and \COMMAND.COM,
  // here the recording compiler, is the shell.
  std::string cutOff = entries + std::string(2048 - entries.size() - 14, 'A') + '\0';
  cutOff += std::string("COMSPEC=C:\\NO\\SUCH\\SHELL.COM\0\0", 30);
  struct Placed {
    std::string header, block;
    bool shellRuns;
  };
  const Placed cases[] = {
      {ArenaHeader('M', 0x1000), unended, false},   // 64 KB
      {ArenaHeader('Z', 0xFFFF), unended, false},   // past the segment
      {ArenaHeader('\0', 0x0080), unended, false},  // no header: 32 KB
      {ArenaHeader('M', 0x0080), cutOff, true},
  };
  DosboxSession session;
  session.InstallCompiler("C:\\", "COMMAND.COM");
  std::vector<std::pair<std::string, std::size_t>> runs;
  for (const Placed& c : cases) {
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
    DosCase run{here, " proj.mak", {}};
    run.placedEnvironment = c.header + c.block;
    runs.emplace_back(here, session.Add(run));
  }
  session.Run();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& [here, run] = runs[i];
    if (cases[i].shellRuns) {
      ExpectRun(session, run, kBanner + std::string(kRcRan), 0);
      EXPECT_EQ(session.List(here), std::vector<std::string>{"PROJ.MAK"});
    } else {
      ExpectRun(session, run, kBanner + Report("Illegal function call"), 255);
      EXPECT_EQ(session.List(here), (std::vector<std::string>{"MAKE.BAT", "PROJ.MAK"})) << here;
    }
  }
}

// No path DOS takes is longer than 132 bytes: a longer COMSPEC names no
// program, and is refused without a copy of it.
TEST(DosCompileTest, AComspecLongerThanAPathNamesNoProgram) {
  DosboxSession session;
  std::vector<std::pair<std::string, std::size_t>> runs;
  for (std::size_t length : {133, 2000, 16000, 32000}) {
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
    DosCase run{here, " proj.mak", {}};
    run.ownEnvironment = {"COMSPEC=C:\\" + std::string(length - 3, 'S')};
    runs.emplace_back(here, session.Add(run));
  }
  session.Run();
  for (const auto& [here, run] : runs) {
    ExpectRun(session, run, kBanner + Report("Illegal function call"), 255);
    EXPECT_EQ(session.List(here), (std::vector<std::string>{"MAKE.BAT", "PROJ.MAK"})) << here;
  }
}

// DOS opens a hidden or system file for writing as any other; a make.bat
// that is one is refused before anything is written. DOSBox honours these
// attributes on a FAT image only.
TEST(DosCompileTest, AHiddenOrSystemMakeBatIsRefused) {
  for (const char* attributes : {"+h", "+s"}) {
    SCOPED_TRACE(attributes);
    DosboxSession session;
    session.MakeFloppy({{"PROJ.MAK", "file=a.c\r\n", ""}, {"MAKE.BAT", "old\r\n", attributes}}, 2048);
    const std::size_t run = session.Add({"A:\\", " proj.mak", {kRecordingShell}});
    session.Run();
    ExpectRun(session, run, kBanner + Report("Path/File access error"), 255);
    EXPECT_FALSE(session.Record(run, "TL"));
    EXPECT_EQ(session.ReadFloppy("MAKE.BAT"), "old\r\n");
  }
}

// A make.bat whose attributes DOS does not give may be hidden: it is not
// written either, and DOS's answer is reported as the open's.
TEST(DosCompileTest, AMakeBatOfUnknownAttributesIsNotWritten) {
  for (const char* attributes : {"", "+h"}) {
    SCOPED_TRACE(attributes);
    DosboxSession session;
    session.MakeFloppy({{"PROJ.MAK", "file=a.c\r\n", ""}, {"MAKE.BAT", "old\r\n", attributes}}, 2048);
    DosCase run{"A:\\", " proj.mak", {kRecordingShell}};
    run.program = kFailingAttributes;
    const std::size_t index = session.Add(run);
    session.Run();
    ExpectRun(session, index, kBanner + Report("File not found"), 255);
    EXPECT_FALSE(session.Record(index, "TL"));
    EXPECT_EQ(session.ReadFloppy("MAKE.BAT"), "old\r\n");
  }
}

// DOSBox's FAT driver does not cut a file at a zero-byte write: an older,
// longer make.bat is cut by a create once the line is written, and its
// stale tail does not run.
TEST(DosCompileTest, AnOlderLongerMakeBatOnAFatImageHoldsTheLineAlone) {
  DosboxSession session;
  session.MakeFloppy({{"PROJ.MAK", "file=a.c\r\n", ""},
                      {"MAKE.BAT", "REM " + std::string(566, 'x') + "\r\nECHO STALE SECOND LINE RAN\r\n", ""},
                      {"RC.COM", session.RecordingCompiler(), ""}},
                     4096);
  const std::size_t run = session.Add({"A:\\", " proj.mak", {}});
  session.Run();
  const std::string line = "A:\\RC" + Options("A:\\") + " a.c";
  ExpectRun(session, run, kBanner + ShellEcho("A:\\", line) + kRcRan, 0);
  EXPECT_EQ(session.Record(run, "BT"), line + "\r\n");
  EXPECT_FALSE(session.ReadFloppy("MAKE.BAT"));
}

// DOS's current directory is the system's: a compiler that changes it
// must not make TALVEX delete another directory's make.bat.
TEST(DosCompileTest, DeletesTheMakeBatItWroteWhenTheCompilerChangesDirectory) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
  session.Write(here + "\\RC.BAT", "@cd OTHER\r\n");
  session.Write(here + "\\OTHER\\MAKE.BAT", "a user's\r\n");
  const std::size_t run = session.Add({here, " proj.mak", {}});
  session.Run();
  ExpectRun(session, run, kBanner + ShellEcho(here, here + "\\RC" + Options(here) + " a.c"), 0);
  EXPECT_EQ(session.List(here), (std::vector<std::string>{"OTHER", "PROJ.MAK", "RC.BAT"}));
  EXPECT_EQ(session.Read(here + "\\OTHER\\MAKE.BAT"), "a user's\r\n");
}

// A shell that stays resident stands right behind TALVEX's shrunk block,
// so no memory comes back after it: the run still deletes make.bat and
// ends.
TEST(DosCompileTest, EndsWhenTheShellStaysResident) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
  session.InstallCompiler(here);
  const std::size_t run = session.Add({here, " proj.mak", {std::string("COMSPEC=") + kResidentShell}});
  session.Run();
  const std::string line = here + "\\RC" + Options(here) + " a.c";
  ExpectRun(session, run, kBanner + ShellEcho(here, line) + kRcRan, 0);
  EXPECT_EQ(session.Record(run, "TL"), Options(here) + " a.c");
  EXPECT_EQ(session.List(here), (std::vector<std::string>{"PROJ.MAK", "RC.COM"}));
}

// On a floppy image: the default shell is \COMMAND.COM of the current
// drive (here the recording compiler), and a disk that fills.
TEST(DosCompileTest, FloppyDefaultShellAndFullDisk) {
  DosboxSession session;
  const std::string longSource(3000, 's');
  session.MakeFloppy({{"PROJ.MAK", "file=a.c\r\n", ""},
                      {"FULL.MAK", "file=" + longSource + "\r\n", ""},
                      {"COMMAND.COM", session.RecordingCompiler(), ""}},
                     2048);
  const std::size_t defaultShell = session.Add({"A:\\", " proj.mak", {"COMSPEC="}});
  const std::size_t full = session.Add({"A:\\", " full.mak", {kRecordingShell}});
  session.Run();

  ExpectRun(session, defaultShell, kBanner + std::string(kRcRan), 0);
  EXPECT_EQ(session.Record(defaultShell, "TL"), "/C make.bat");
  EXPECT_EQ(session.Record(defaultShell, "BT"), "A:\\RC" + Options("A:\\") + " a.c\r\n");

  ExpectRun(session, full, kBanner + Report("Disk full"), 255);
  EXPECT_FALSE(session.Record(full, "TL"));
  const std::optional<std::string> makeBat = session.ReadFloppy("MAKE.BAT");
  ASSERT_TRUE(makeBat);
  EXPECT_EQ(*makeBat, ("A:\\RC" + Options("A:\\") + " " + longSource).substr(0, 2048));
}

}  // namespace
}  // namespace talvex::testing
