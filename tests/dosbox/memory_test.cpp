// Memory left to the compiler while TALVEX.EXE waits for the shell, and
// what it borrowed from XMS or EMS for that given back at every end.
#include <iostream>
#include <regex>

#include <gtest/gtest.h>

#include "tests/support/dosbox_session.h"
#include "tests/support/expected_output.h"

namespace talvex::testing {
namespace {

// What TALVEX.EXE may keep without XMS or EMS while the shell runs: its
// PSP, code (the resident part included) and the used part of its data
// segment measured 36,848 bytes; the bound is what it kept before the
// resident part came, which it must not pass. A change that keeps more
// must say so here.
constexpr long kMostKeptBytes = 36 * 1024 + 352;

// With the image away TALVEX keeps a few KB, with it in place over 36.
constexpr long kMostKeptSwapped = 16 * 1024;

// The largest block RC got, as it recorded it; -1 without a record.
long BytesFree(const DosboxSession& session, std::size_t run) {
  const std::optional<std::string> paragraphs = session.Record(run, "FR");
  if (!paragraphs || paragraphs->size() != 2) return -1;
  return 16L *
         (static_cast<unsigned char>((*paragraphs)[0]) + 256L * static_cast<unsigned char>((*paragraphs)[1]));
}

TEST(DosMemoryTest, TheCompilerGetsWhatA4KbLauncherLeaves) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
  session.InstallCompiler(here);
  const std::size_t atPrompt = session.Add({here, "", {}, kRecordingCompiler});
  const std::size_t underShell = session.Add({here, " /C C:\\BIN\\RC.COM", {}, "Z:\\COMMAND.COM"});
  const std::size_t underLauncher = session.Add({here, " /C C:\\BIN\\RC.COM", {}, kLauncher});
  const std::size_t underTalvex = session.Add({here, " PROJ.MAK", {}});
  session.Run();

  const auto bytesFree = [&](std::size_t run) { return BytesFree(session, run); };
  const long prompt = bytesFree(atPrompt), shell = bytesFree(underShell);
  const long launcher = bytesFree(underLauncher), talvex = bytesFree(underTalvex);
  ASSERT_GT(prompt, 0);
  ASSERT_GT(shell, 0);
  ASSERT_GT(launcher, 0);
  ASSERT_GT(talvex, 0) << session.Result(underTalvex).problem;
  std::cout << "largest block for RC: " << prompt << " bytes at the prompt, " << shell << " under the shell, "
            << launcher << " under a 4 KB launcher and the shell, " << talvex
            << " under TALVEX.EXE and the shell; TALVEX keeps " << shell - talvex << " bytes\n";
  RecordProperty("TalvexKeepsBytes", static_cast<int>(shell - talvex));
  if (SessionDrivers() == MemoryDrivers::kNeither)
    EXPECT_LE(shell - talvex, kMostKeptBytes);
  else
    EXPECT_GE(talvex, launcher);
}

// What the probe prints: XMS and EMS free, the largest free block of
// memory, vectors 0, 4, 23h and 24h and the Break flag; the block masked
// after a program that stays resident.
std::string Probed(const ProgramRun& probe, bool leftResident) {
  static const std::regex kLargestBlock(" DOS [0-9A-F]{4} ");
  return leftResident ? std::regex_replace(probe.output, kLargestBlock, " DOS ---- ") : probe.output;
}

// The make.bat line of a case, as DOSBox's shell echoes it.
std::string Echo(const std::string& here) {
  return here + ">" + here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\n";
}

// A batch of runs of proj.mak ("file=a.c") with the probe before the first
// and after each: every run ends as expected and leaves what the first
// probe saw; RC, where it runs, ran with TALVEX's image away when a
// driver could take it.
struct ProbedRun {
  std::string name;
  std::string rcBat = "";  // RC.BAT's lines; none: the recording compiler
  std::vector<std::string> environment = {};
  std::string program = kTalvex;
  std::string tail = " proj.mak";
  bool leavesResident = false;
  bool leavesMakeBat = false;
  // Whether the image goes with XMS and EMS, and with EMS alone.
  bool swappedWithXms = true, swappedWithEmsAlone = true;
  std::string (*output)(const std::string& here);
  int exitStatus = 0;
};

void ExpectEveryRunGivesBack(const std::vector<ProbedRun>& runs) {
  DosboxSession session;
  std::vector<std::string> directories;
  const std::size_t underShell = session.Add({"C:\\", " /C C:\\BIN\\RC.COM", {}, "Z:\\COMMAND.COM"});
  std::vector<std::size_t> cases, probes{session.Add({"C:\\", "", {}, kProbe})};
  for (const ProbedRun& run : runs) {
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
    if (run.rcBat.empty())
      session.InstallCompiler(here);
    else
      session.Write(here + "\\RC.BAT", run.rcBat);
    directories.push_back(here);
    cases.push_back(session.Add({here, run.tail, run.environment, run.program}));
    probes.push_back(session.Add({"C:\\", "", {}, kProbe}));
  }
  session.Run();

  const ProgramRun& first = session.Result(probes[0]);
  ASSERT_EQ(first.output.substr(0, 4), "XMS ") << first.problem;
  std::cout << "before: " << first.output;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(runs[i].name);
    ExpectRun(session, cases[i], runs[i].output(directories[i]), runs[i].exitStatus);
    EXPECT_EQ(session.Exists(directories[i] + "\\MAKE.BAT"), runs[i].leavesMakeBat);
    EXPECT_EQ(Probed(session.Result(probes[i + 1]), runs[i].leavesResident),
              Probed(first, runs[i].leavesResident));
    if (const long rc = BytesFree(session, cases[i]); rc > 0) {
      const MemoryDrivers drivers = SessionDrivers();
      const bool swapped = drivers == MemoryDrivers::kXmsAndEms  ? runs[i].swappedWithXms
                           : drivers == MemoryDrivers::kEmsAlone ? runs[i].swappedWithEmsAlone
                                                                 : false;
      EXPECT_EQ(BytesFree(session, underShell) - rc < kMostKeptSwapped, swapped) << rc << " bytes for RC";
    }
  }
}

std::string RcRan(const std::string& here) { return kBanner + Echo(here) + "RC ran\r\n"; }
std::string NotFound(const std::string& here) { return kBanner + Echo(here) + Report("File not found"); }
std::string NoShell(const std::string&) { return kBanner + Report("Illegal function call"); }
std::string BannerAlone(const std::string&) { return kBanner; }

TEST(DosMemoryTest, WhatTalvexBorrowsIsGivenBackAfterEveryEnd) {
  const std::string resident = std::string("COMSPEC=") + kResidentShell;
  ExpectEveryRunGivesBack({
      {.name = "normal", .output = RcRan},
      {.name = "the compile deletes make.bat",
       .rcBat = "@del make.bat\r\n",
       .output = NotFound,
       .exitStatus = 255},
      {.name = "the shell cannot start",
       .environment = {"COMSPEC=C:\\NO\\SUCH.COM"},
       .leavesMakeBat = true,
       .output = NoShell,
       .exitStatus = 255},
      {.name = "a shell stays resident", .environment = {resident}, .leavesResident = true, .output = RcRan},
      {.name = "a shell stays resident and make.bat is gone",
       .rcBat = "@del make.bat\r\n",
       .environment = {resident},
       .leavesResident = true,
       .output = NotFound,
       .exitStatus = 255},
      {.name = "a shell stays resident and make.bat is a directory",
       .rcBat = "@del make.bat\r\n@md make.bat\r\n",
       .environment = {resident},
       .leavesResident = true,
       .leavesMakeBat = true,
       .output = NotFound,
       .exitStatus = 255},
  });
}

// XMS and EMS that others took or that fail TALVEX, and a shell that
// leaves vectors changed and raises a critical error. DOSBox's XMS and EMS
// share one pool: with either taken, the other has nothing left.
TEST(DosMemoryTest, NothingStaysBorrowedWhateverTheDriversAndTheShellDo) {
  ExpectEveryRunGivesBack({
      {.name = "no XMS left",
       .program = kStarve,
       .tail = " X proj.mak",
       .swappedWithXms = false,
       .output = RcRan},
      {.name = "too few EMS pages",
       .program = kStarve,
       .tail = " E proj.mak",
       .swappedWithXms = false,
       .swappedWithEmsAlone = false,
       .output = RcRan},
      {.name = "the XMS move out refused", .program = kStarve, .tail = " 1 proj.mak", .output = RcRan},
      {.name = "the XMS move back refused", .program = kStarve, .tail = " 2 proj.mak", .output = RcRan},
      {.name = "a hostile shell",
       .environment = {std::string("COMSPEC=") + kHostileShell},
       .output = BannerAlone},
      {.name = "Ctrl-C before the child exists",
       .environment = {std::string("COMSPEC=") + kCtrlCBeforeTheChild},
       .output = BannerAlone},
  });
}

}  // namespace
}  // namespace talvex::testing
