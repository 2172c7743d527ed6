#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/not_plain_files.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

class StartUpTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> arguments, const fs::path& directory = {}) {
    // An empty directory stands for dir; a test passes its own to start below it or at the root.
    return RunTalvex(
        {.arguments = std::move(arguments), .directory = directory.empty() ? dir.path() : directory});
  }
  void SetDosAttributes(const std::string& name, const char* value) {
    // Wine keeps DOS attributes in this extended attribute, as hex text. It is stored without the
    // final NUL, and the file system has to support user attributes.
    ASSERT_EQ(setxattr((dir / name).c_str(), "user.DOSATTRIB", value, strlen(value), 0), 0);
  }

  TempDir dir;
};

// What a makefile read in place of the one meant would report.
constexpr char kDecoyMakefile[] = "x=1\r\ny=2\r\nno equals\r\n";

struct Case {
  std::vector<std::string> arguments;
  std::string output;
  int exitStatus;
};

TEST_F(StartUpTest, AnswersEveryKindOfName) {
  dir.Write("Proj.Mak", kProbeMakefile);
  dir.Write("hidden.mak", kProbeMakefile);
  SetDosAttributes("hidden.mak", "0x2");
  dir.Write("system.mak", kProbeMakefile);
  SetDosAttributes("system.mak", "0x4");
  dir.Write("both.mak", kProbeMakefile);
  SetDosAttributes("both.mak", "0x6");
  dir.Write("readonly.mak", kProbeMakefile, fs::perms::owner_read | fs::perms::group_read);
  dir.Write("sub/inner.mak", kProbeMakefile);
  dir.Write("ab.c", kProbeMakefile);
  dir.Write("A.BC", kProbeMakefile);
  // Seen by a search as LONG~GNI.MAK, as Wine shows it.
  dir.Write("sub2/long name.mak", kProbeMakefile);
  // Another's twin of a typed path: neither is spelled as typed, which has
  // lost its case, so neither is read.
  dir.Write("c1/proj/p.mak", kProbeMakefile);
  dir.Write("C1/PROJ/P.MAK", kDecoyMakefile);
  // An empty twin hides neither: the search goes through each entry a
  // part answers to, as the open does.
  dir.Write("e1/proj/p.mak", kProbeMakefile);
  fs::create_directory(dir / "E1");
  const Case cases[] = {
      {{}, kUsage, 0},
      {{"nofile.mak"}, "\"NOFILE.MAK\" does not exist", 0},
      {{"a.mak", "extra"}, "\"A.MAK EXTRA\" does not exist", 0},
      {{"proj.mak"}, kProbeReport, 0},
      {{"PROJ.MAK"}, kProbeReport, 0},
      {{"proj.makefile"}, kProbeReport, 0},
      {{"hidden.mak"}, "\"HIDDEN.MAK\" does not exist", 0},
      {{"system.mak"}, "\"SYSTEM.MAK\" does not exist", 0},
      {{"both.mak"}, "\"BOTH.MAK\" does not exist", 0},
      {{"readonly.mak"}, kProbeReport, 0},
      {{"sub"}, "\"SUB\" does not exist", 0},
      {{"sub\\inner.mak"}, kProbeReport, 0},
      // Blanks at the end of a base name or an extension pad it, in every part.
      {{"sub", "\\inner.mak"}, kProbeReport, 0},
      {{"ab", ".c"}, kProbeReport, 0},
      {{"a.bc", "x"}, kProbeReport, 0},
      {{"nofile", ".mak"}, "\"NOFILE .MAK\" does not exist", 0},
      {{"sub2\\LONG~GNI.MAK"}, kProbeReport, 0},
      {{"sub2\\*.mak"}, Report("Bad file name"), 255},
      {{"sub2\\"}, Report("Path/File access error"), 255},
      {{"c1\\proj\\p.mak"}, Report("Path/File access error"), 255},
      {{dir.path().string() + "/c1/proj/p.mak"}, Report("Path/File access error"), 255},
      {{"e1\\proj\\p.mak"}, Report("Path/File access error"), 255},
      {{dir.path().string() + "/e1/proj/p.mak"}, Report("Path/File access error"), 255},
      {{"sub/"}, Report("Path/File access error"), 255},
      {{"sub\\"}, Report("Path/File access error"), 255},
      {{"\tproj.mak"}, Report("Bad file name"), 255},
      {{"\"proj.mak\""}, Report("Bad file name"), 255},
      {{"*.MAK"}, Report("Bad file name"), 255},
      {{"LONGFILENAME.MAK"}, Report("Bad file name"), 255},
      {{"Q:PROJ.MAK"}, Report("Device unavailable"), 255},
      {{"z:proj.mak"}, kProbeReport, 0},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(WithoutErrorLocation(result.output), c.output) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << ::testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"A.BC", "C1", "E1", "Proj.Mak", "ab.c", "both.mak", "c1", "e1",
                                      "hidden.mak", "readonly.mak", "sub", "sub2", "system.mak"}));
}

// A hidden case twin hides neither from the existence check, whichever the
// lookup takes, with a wildcard or without: the name is there, and two
// entries answer to it, so the open refuses it.
TEST_F(StartUpTest, AHiddenTwinLeavesTheNameThere) {
  for (const char* hidden : {"Proj.Mak", "proj.mak"}) {
    for (const std::string typed : {"proj.mak", "proj.ma?"}) {
      TempDir twins;
      twins.Write("Proj.Mak", kProbeMakefile);
      twins.Write("proj.mak", kProbeMakefile);
      ASSERT_EQ(setxattr((twins / hidden).c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
      const RunResult result = Run({typed}, twins.path());
      EXPECT_EQ(WithoutErrorLocation(result.output),
                Report(typed.ends_with('?') ? "Bad file name" : "Path/File access error"))
          << hidden << " hidden, " << typed;
      EXPECT_EQ(result.exitStatus, 255) << hidden << " hidden, " << typed;
    }
  }
}

// Only an ordinary file is a makefile: a device, FIFO or socket does not
// exist, whatever it is named by, and nothing waits on it.
TEST_F(StartUpTest, DevicesFifosAndSocketsAreNoMakefiles) {
  ASSERT_EQ(mkfifo((dir / "fifo.mak").c_str(), 0666), 0);
  fs::create_symlink("/dev/zero", dir / "zero.mak");
  fs::create_symlink(dir / "fifo.mak", dir / "tofifo.mak");
  const Case cases[] = {
      {{"/dev/zero"}, "\"/DEV/ZERO\" does not exist", 0},
      {{"/dev/full"}, "\"/DEV/FULL\" does not exist", 0},
      {{"/dev/null"}, "\"/DEV/NULL\" does not exist", 0},
      {{"\\dev\\tty"}, "\"\\DEV\\TTY\" does not exist", 0},
      {{"\\dev\\stdin"}, "\"\\DEV\\STDIN\" does not exist", 0},
      {{"fifo.mak"}, "\"FIFO.MAK\" does not exist", 0},
      {{"zero.mak"}, "\"ZERO.MAK\" does not exist", 0},
      {{"tofifo.mak"}, "\"TOFIFO.MAK\" does not exist", 0},
      {{"*.mak"}, "\"*.MAK\" does not exist", 0},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.output, c.output) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << ::testing::PrintToString(c.arguments);
  }
  TempDir outside;
  outside.Write("victim.txt", kProbeMakefile);
  for (const auto& [kind, make] : testing::NotPlainFiles(outside.path())) {
    make(dir / "k.mak");
    const bool isFile = kind == "link" || kind == "hard link";
    EXPECT_EQ(Run({"k.mak"}).output, isFile ? kProbeReport : "\"K.MAK\" does not exist") << kind;
    fs::remove(dir / "k.mak");
  }
}

// Blanks at the end of the tail stay in the name but not in the path.
TEST_F(StartUpTest, BlanksInTheTail) {
#if defined(TALVEX_LAUNCHER)
  GTEST_SKIP() << "Wine quotes an argument that holds blanks when it makes the Windows command line";
#endif
  dir.Write("PROJ.MAK", kProbeMakefile);
  const Case cases[] = {
      {{"   "}, kUsage, 0},
      {{"nofile.mak  "}, "\"NOFILE.MAK  \" does not exist", 0},
      {{"proj.mak  "}, kProbeReport, 0},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.output, c.output) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
  }
}

TEST_F(StartUpTest, LongNamesAreReadAsTheir8Dot3Form) {
  dir.Write("longfile.nam", kProbeMakefile);
  // Without a dot, the first eight characters are the base name and the next three the extension:
  // LONGFILE, NAM, and the last E is dropped.
  EXPECT_EQ(Run({"LONGFILENAME"}).output, kProbeReport);
}

TEST_F(StartUpTest, ParentDirectoryBelowAndAtTheRoot) {
  dir.Write("PROJ.MAK", kProbeMakefile);
  fs::create_directory(dir / "sub");
  EXPECT_EQ(Run({"..\\PROJ.MAK"}, dir / "sub").output, kProbeReport);
  // The root has no parent, so here ".." is a bad name and does not stay at the root as it would
  // in POSIX.
  const RunResult atRoot = Run({"..\\PROJ.MAK"}, "/");
  EXPECT_EQ(WithoutErrorLocation(atRoot.output), Report("Bad file name"));
  EXPECT_EQ(atRoot.exitStatus, 255);
}

// A typed path into the current directory, in whatever case, is taken from
// the directory held, not from another's twin of it found by name.
TEST_F(StartUpTest, ATypedPathIntoTheCurrentDirectoryIsTakenFromIt) {
  dir.Write("proj/p.mak", kProbeMakefile);
  dir.Write("PROJ/P.MAK", kDecoyMakefile);
  const RunResult result = Run({(dir / "proj" / "p.mak").string()}, dir / "proj");
  EXPECT_EQ(result.output, kProbeReport);
  EXPECT_EQ(result.exitStatus, 0);
}

// ".." from a directory shown by its short name is the parent of the
// directory held, not of an entry named like that short name.
TEST_F(StartUpTest, ParentOfADirectoryShownByItsShortNameIsItsOwn) {
  dir.Write("my project/common.mak", kProbeMakefile);
  dir.Write("my project/proj/x", "");
  dir.Write("MY_P~A20/common.mak", kDecoyMakefile);
  const RunResult result = Run({"..\\common.mak"}, dir / "my project" / "proj");
  EXPECT_EQ(result.output, kProbeReport);
  EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace talvex::testing
