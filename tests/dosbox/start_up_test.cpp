// The start-up checks of TALVEX.EXE in DOSBox, on real drive letters.
#include <gtest/gtest.h>

#include "tests/support/dosbox_session.h"

namespace talvex::testing {
namespace {

struct Case {
  std::string directory;
  std::string tail;  // as the shell passes it, with the blank after the program's name
  std::string output;
  int exitStatus;
};

// Runs each case in the one session and checks what it gave.
template <std::size_t N>
void RunCases(DosboxSession& session, const Case (&cases)[N]) {
  std::vector<std::size_t> runs;
  for (const Case& c : cases) runs.push_back(session.Add({c.directory, c.tail, {}}));
  session.Run();
  for (std::size_t i = 0; i < N; ++i) ExpectRun(session, runs[i], cases[i].output, cases[i].exitStatus);
}

TEST(DosStartUpTest, AnswersEveryKindOfName) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\Proj.Mak", kProbeMakefile);
  session.Write(here + "\\READONLY.MAK", kProbeMakefile);
  session.MakeReadOnly(here + "\\READONLY.MAK");
  session.Write(here + "\\LONGFILE.NAM", kProbeMakefile);
  session.Write(here + "\\SUB\\INNER.MAK", kProbeMakefile);
  session.Write(here + "\\AB.C", kProbeMakefile);
  session.Write(here + "\\A.BC", kProbeMakefile);
  const std::string sub = here + "\\SUB";
  const Case cases[] = {
      {here, "", kUsage, 0},
      {here, "   ", kUsage, 0},
      {here, " nofile.mak", "\"NOFILE.MAK\" does not exist", 0},
      {here, " nofile.mak  ", "\"NOFILE.MAK  \" does not exist", 0},
      {here, " a.mak extra", "\"A.MAK EXTRA\" does not exist", 0},
      {here, " proj.mak", kProbeReport, 0},
      {here, " proj.mak  ", kProbeReport, 0},
      {here, " PROJ.MAKE", kProbeReport, 0},
      {here, " readonly.mak", kProbeReport, 0},
      {here, " sub", "\"SUB\" does not exist", 0},
      {here, " sub\\inner.mak", kProbeReport, 0},
      // Blanks at the end of a base name or an extension pad it, in every part.
      {here, " sub \\inner.mak", kProbeReport, 0},
      {here, " ab .c", kProbeReport, 0},
      {here, " a.bc x", kProbeReport, 0},
      {here, " nofile .mak", "\"NOFILE .MAK\" does not exist", 0},
      {here, " sub/", Report("Path/File access error"), 255},
      {here, " sub\\", Report("Path/File access error"), 255},
      {here, "\tproj.mak", Report("Bad file name"), 255},
      {here, " \"proj.mak\"", Report("Bad file name"), 255},
      {here, " *.MAK", Report("Bad file name"), 255},
      {here, " LONGFILENAME", kProbeReport, 0},
      {here, " LONGFILENAME.MAK", Report("Bad file name"), 255},
      {here, " Q:PROJ.MAK", Report("Device unavailable"), 255},
      {here, " c:proj.mak", kProbeReport, 0},
      {"C:\\", " " + here + "\\PROJ.MAK", kProbeReport, 0},
      {"C:\\", std::string(" ").append(here, 2) + "/proj.mak", kProbeReport, 0},
      {sub, " ..\\PROJ.MAK", kProbeReport, 0},
      {"C:\\", " ..\\PROJ.MAK", Report("Bad file name"), 255},
  };
  RunCases(session, cases);
  EXPECT_EQ(session.List(here),
            (std::vector<std::string>{"A.BC", "AB.C", "LONGFILE.NAM", "Proj.Mak", "READONLY.MAK", "SUB"}));
}

// DOS's search reports a device, in any directory, under any extension:
// none is a makefile (reading NUL never ends, CON reads the keyboard).
TEST(DosStartUpTest, DevicesDoNotExist) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  const Case cases[] = {
      {here, " NUL", "\"NUL\" does not exist", 0},
      {here, " nul.mak", "\"NUL.MAK\" does not exist", 0},
      {here, " C:\\NUL", "\"C:\\NUL\" does not exist", 0},
      {here, " PRN", "\"PRN\" does not exist", 0},
      {here, " lpt1", "\"LPT1\" does not exist", 0},
      {here, " CON", "\"CON\" does not exist", 0},
  };
  RunCases(session, cases);
}

// The name check stops at the first ordinary file, and a search holds
// only DOS's own record of it: a directory of 1,500 files needs no memory
// for their names.
TEST(DosStartUpTest, NameCheckInADirectoryOfManyFiles) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  for (int i = 0; i < 1500; ++i) session.Write(here + "\\F" + std::to_string(i) + ".MAK", kProbeMakefile);
  const Case cases[] = {
      {here, " *.*", Report("Bad file name"), 255},
      {here, " c:", Report("Path/File access error"), 255},
  };
  RunCases(session, cases);
}

// DOSBox keeps the hidden and system attributes on a disk image.
TEST(DosStartUpTest, HiddenAndSystemMakefilesDoNotExist) {
  DosboxSession session;
  session.MakeFloppy({{"PROJ.MAK", kProbeMakefile, ""},
                      {"HIDDEN.MAK", kProbeMakefile, "+h"},
                      {"SYSTEM.MAK", kProbeMakefile, "+s"},
                      {"BOTH.MAK", kProbeMakefile, "+h +s"},
                      {"READONLY.MAK", kProbeMakefile, "+r"}},
                     8192);
  const Case cases[] = {
      {"A:\\", " proj.mak", kProbeReport, 0},
      {"A:\\", " hidden.mak", "\"HIDDEN.MAK\" does not exist", 0},
      {"A:\\", " system.mak", "\"SYSTEM.MAK\" does not exist", 0},
      {"A:\\", " both.mak", "\"BOTH.MAK\" does not exist", 0},
      {"A:\\", " readonly.mak", kProbeReport, 0},
      {"C:\\", " a:proj.mak", kProbeReport, 0},
  };
  RunCases(session, cases);
}

}  // namespace
}  // namespace talvex::testing
