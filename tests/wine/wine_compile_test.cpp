// talvex.exe under Wine: Wine's own cmd runs make.bat, and a stand-in
// RC.BAT records the arguments it receives.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/posix/wine_short_name.h"
#include "tests/e2e/talvex_process.h"
#include "tests/support/not_plain_files.h"

namespace talvex::e2e {
namespace {

// Records its arguments beside itself, then does what its name says.
const char kRecordingCompiler[] = "@echo off\r\necho %*> args.txt\r\n";

class WineCompileTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& makefile, std::vector<std::string> environment = {}) {
    dir.Write("PROJ.MAK", makefile);
    return RunTalvex(
        {.arguments = {"proj.mak"}, .directory = dir.path(), .environment = std::move(environment)});
  }
  TempDir dir;
};

TEST_F(WineCompileTest, CmdRunsTheLineAndMakeBatIsDeleted) {
  dir.Write("RC.BAT", kRecordingCompiler);
  const RunResult result = Run("gui=1\r\nicon=app.ico\r\nfile=main.src\r\n");
  EXPECT_EQ(result.output.substr(0, std::string(kBanner).size()), kBanner);
  EXPECT_EQ(result.exitStatus, 0);
  const std::string here = dir.DosPath();
  EXPECT_EQ(dir.Read("args.txt"), "-L\"" + here + "\" -I\"" + here + "\" -GUI -g\"app.ico\" main.src\r\n");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC.BAT", "args.txt"}));
}

TEST_F(WineCompileTest, ExistingLongerMakeBatIsCutToTheNewLine) {
  dir.Write("RC.BAT", "@echo off\r\ncopy make.bat seen.bat > nul\r\n");
  dir.Write("make.bat", std::string(3000, 'o'));
  Run("file=a.c\r\n");
  const std::string here = dir.DosPath();
  EXPECT_EQ(dir.Read("seen.bat"), here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n");
}

TEST_F(WineCompileTest, NoSourceWritesNoMakeBat) {
  const RunResult result = Run("gui=1\r\n");
  EXPECT_EQ(result.output, kNoSource);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

TEST_F(WineCompileTest, ReadOnlyMakeBatKeepsItsContents) {
  dir.Write("make.bat", "old\r\n", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const RunResult result = Run("file=a.c\r\n");
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(dir.Read("make.bat"), "old\r\n");
}

TEST_F(WineCompileTest, MakeBatDeletedByTheCompiler) {
  dir.Write("RC.BAT", "@del make.bat\r\n");
  const RunResult result = Run("file=a.c\r\n");
  EXPECT_TRUE(WithoutErrorLocation(result.output).ends_with(Report("File not found"))) << result.output;
  EXPECT_EQ(result.exitStatus, 255);
}

TEST_F(WineCompileTest, MakeBatThatIsNoPlainFileIsRefused) {
  TempDir outside;
  for (const auto& [kind, make] : testing::NotPlainFiles(outside.path())) {
    // Wine 8 shows a link to a file, a socket or a device as the file itself.
    if (kind != "dangling link" && kind != "FIFO") continue;
    make(dir / "make.bat");
    const RunResult result = Run("file=a.c\r\n");
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << kind;
    EXPECT_EQ(result.exitStatus, 255) << kind;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "make.bat"})) << kind;
    fs::remove(dir / "make.bat");
  }
  EXPECT_EQ(outside.List(), std::vector<std::string>{});
}

TEST_F(WineCompileTest, OnlyTheMakeBatWrittenIsDeleted) {
  dir.Write("RC.BAT", "@echo off\r\n");
  dir.Write("make.bat", "@rem stale\r\n");
  dir.Write("MAKE.BAT", "@rem old\r\n");
  EXPECT_EQ(Run("file=a.c\r\n").exitStatus, 0);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC.BAT", "make.bat"}));
  EXPECT_EQ(dir.Read("make.bat"), "@rem stale\r\n");
}

TEST_F(WineCompileTest, ProgramPathWithAQuotedBlankGivesTheTailAfterIt) {
  fs::create_directory(dir / "d p");
  fs::copy_file(TALVEX_BINARY, dir / "d p" / "talvex.exe");
  dir.Write("RC.BAT", kRecordingCompiler);
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  dir.Write("GO.BAT", std::string("@").append(dir.DosPath()) + "\\d\" \"p\\talvex.exe proj.mak\r\n");
  const RunResult result = RunProcess({TALVEX_LAUNCHER, "cmd", "/c", "GO.BAT"}, {.directory = dir.path()});
  EXPECT_TRUE(result.output.starts_with(kBanner)) << result.output;
  const std::string here = dir.DosPath();
  EXPECT_EQ(dir.Read("args.txt"), "-L\"" + here + "\" -I\"" + here + "\" a.c\r\n");
}

// A make.bat that the Linux host writes in a directory DOS cannot name is
// the one talvex.exe writes there under Wine, whose short names they hold.
TEST_F(WineCompileTest, ShortNamesAreWines) {
  InstallFixture("record-shell", dir / "shell");
  for (const std::string name : {"my project", "a.b.c d", ".ab cd", "Long Name;x.text", "a+b=c[1]"}) {
    const fs::path inside = dir / "in" / name;
    fs::create_directories(inside);
    std::ofstream(inside / "PROJ.MAK", std::ios::binary) << "file=a.c\r\n";
    std::ofstream(inside / "RC.BAT", std::ios::binary) << "@copy make.bat seen.bat > nul\r\n";
    const RunResult wine = RunTalvex({.arguments = {"proj.mak"}, .directory = inside});
    const RunResult linux = RunProcess({TALVEX_LINUX_BINARY, "proj.mak"},
                                       {.directory = inside,
                                        .environment = {"COMSPEC=" + (dir / "shell").string(),
                                                        "TALVEX_RECORD=" + (dir / "linux").string()}});
    EXPECT_TRUE(wine.output.starts_with(kBanner)) << name;
    EXPECT_EQ(linux.output, kBanner) << name;
    const std::string here = dir.DosPath() + "\\in\\" + WineShortName(name);
    EXPECT_EQ(dir.Read("in/" + name + "/seen.bat"),
              here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n")
        << name;
    EXPECT_EQ(dir.Read("linux.bat"), dir.Read("in/" + name + "/seen.bat")) << name;
  }
}

TEST_F(WineCompileTest, ComspecNamingNoFileLeavesMakeBat) {
  // Wine sets COMSPEC itself; cmd sets it for what it starts.
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  std::string talvex = "Z:" + std::string(TALVEX_BINARY);
  std::replace(talvex.begin(), talvex.end(), '/', '\\');
  dir.Write("GO.BAT", "@set COMSPEC=Z:\\no\\such\\shell.exe\r\n@" + talvex + " proj.mak\r\n");
  const RunResult result = RunProcess({TALVEX_LAUNCHER, "cmd", "/c", "GO.BAT"}, {.directory = dir.path()});
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Illegal function call"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"GO.BAT", "MAKE.BAT", "PROJ.MAK"}));
}

}  // namespace
}  // namespace talvex::e2e
