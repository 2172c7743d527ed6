// Memory left to the compiler while TALVEX.EXE waits for the shell, and
// what it borrowed from XMS or EMS for that given back at every end.
#include <iostream>

#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_session.h"
#include "tests/support/expected_output.h"

namespace talvex::testing {
namespace {

// What TALVEX.EXE may keep without XMS or EMS while the shell runs: its
// PSP, code (the resident part included) and the used part of its data
// segment measured 39,200 bytes; the bound leaves 224 bytes for growth. A
// change that keeps more must say so here.
constexpr long kMostKeptBytes = 38 * 1024 + 736;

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

  const auto bytesFree = [&](std::size_t run) -> long {
    const std::optional<std::string> paragraphs = session.Record(run, "FR");
    if (!paragraphs || paragraphs->size() != 2) return -1;
    return 16L * (static_cast<unsigned char>((*paragraphs)[0]) +
                  256L * static_cast<unsigned char>((*paragraphs)[1]));
  };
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

// XMS and EMS as the probe prints them before TALVEX runs and after each
// kind of end, the image back or not.
TEST(DosMemoryTest, WhatTalvexBorrowsIsGivenBackAfterEveryEnd) {
  DosboxSession session;
  struct End {
    std::string name, rcBat;
    std::vector<std::string> environment;
  };
  const std::string kResident = std::string("COMSPEC=") + kResidentShell;
  const std::vector<End> ends = {
      {"normal", "", {}},
      {"the compile deletes make.bat", "@del make.bat\r\n", {}},
      {"the shell cannot start", "", {"COMSPEC=C:\\NO\\SUCH.COM"}},
      {"a shell stays resident", "", {kResident}},
      {"a shell stays resident and make.bat is gone", "@del make.bat\r\n", {kResident}},
      {"a shell stays resident and make.bat is a directory",
       "@del make.bat\r\n@md make.bat\r\n",
       {kResident}},
  };
  std::vector<std::string> directories;
  std::vector<std::size_t> runs, probes{session.Add({"C:\\", "", {}, kProbe})};
  for (const End& end : ends) {
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
    if (end.rcBat.empty())
      session.InstallCompiler(here);
    else
      session.Write(here + "\\RC.BAT", end.rcBat);
    directories.push_back(here);
    runs.push_back(session.Add({here, " proj.mak", end.environment}));
    probes.push_back(session.Add({"C:\\", "", {}, kProbe}));
  }
  session.Run();

  const std::string before = session.Result(probes[0]).output;
  ASSERT_EQ(before.substr(0, 4), "XMS ");
  std::cout << "free before: " << before;
  const auto echo = [](const std::string& here) {
    return here + ">" + here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\n";
  };
  const std::string notFound = Report("File not found");
  const std::vector<std::pair<std::string, int>> expected = {
      {kBanner + echo(directories[0]) + "RC ran\r\n", 0}, {kBanner + echo(directories[1]) + notFound, 255},
      {kBanner + Report("Illegal function call"), 255},   {kBanner + echo(directories[3]) + "RC ran\r\n", 0},
      {kBanner + echo(directories[4]) + notFound, 255},   {kBanner + echo(directories[5]) + notFound, 255},
  };
  for (std::size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE(ends[i].name);
    ExpectRun(session, runs[i], expected[i].first, expected[i].second);
    EXPECT_EQ(session.Result(probes[i + 1]).output, before);
  }
}

}  // namespace
}  // namespace talvex::testing
