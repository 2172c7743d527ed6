// talvex.exe under Wine: Wine's own cmd runs make.bat, and a stand-in
// RC.BAT records the arguments it receives.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "platform/linux/wine_short_name.h"
#include "tests/support/not_plain_files.h"
#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"
#include "tests/wine/recording_compiler.h"

namespace talvex::testing {
namespace {

using linux_host::WineShortName;

using namespace std::chrono_literals;

// A Unix path as Wine shows it to Windows programs.
std::string DosPathOf(std::string path) {
  // The path must be absolute, as Wine's Z: drive stands for the Unix root: /tmp/a becomes
  // Z:\tmp\a.
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

class WineCompileTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& makefile, std::vector<std::string> environment = {}) {
    dir.Write("PROJ.MAK", makefile);
    return RunTalvex(
        {.arguments = {"proj.mak"}, .directory = dir.path(), .environment = std::move(environment)});
  }
  TempDir dir;
  TempDir records;  // what stand-ins record, outside the directory
};

TEST_F(WineCompileTest, CmdRunsTheLineAndMakeBatIsDeleted) {
  dir.Write("RC.BAT", kRecordingCompiler);
  const RunResult result = Run("gui=1\r\nicon=app.ico\r\nfile=main.src\r\n");
  // Only the start is compared, as cmd adds text of its own after the banner, such as the batch
  // line it echoes.
  EXPECT_EQ(result.output.substr(0, std::string(kBanner).size()), kBanner);
  EXPECT_EQ(result.exitStatus, 0);
  const std::string here = dir.DosPath();
  EXPECT_EQ(dir.Read("args.txt"), "-L\"" + here + "\" -I\"" + here + "\" -GUI -g\"app.ico\" main.src\r\n");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC.BAT", "args.txt"}));
}

TEST_F(WineCompileTest, ExistingLongerMakeBatIsCutToTheNewLine) {
  // The copy is made while the shell runs, because make.bat itself is gone once talvex.exe has
  // ended.
  dir.Write("RC.BAT", "@echo off\r\ncopy make.bat seen.bat > nul\r\n");
  // Far longer than the new line, so that any old bytes left behind it would show up in seen.bat.
  dir.Write("make.bat", std::string(3000, 'o'));
  Run("file=a.c\r\n");
  const std::string here = dir.DosPath();
  EXPECT_EQ(dir.Read("seen.bat"), here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n");
}

// make.bat grown behind the write, as by a Unix process appending to it,
// is longer than the line: this run cuts it again through its own hold
// and writes it once more, and the shell runs the line alone.
TEST_F(WineCompileTest, MakeBatGrownBehindTheWriteIsWrittenAgain) {
  dir.Write("RC.BAT", "@echo off\r\ncopy make.bat seen.bat > nul\r\n");
  const RunResult result = Run("file=a.c\r\n", {"LD_PRELOAD=" TALVEX_GROW_MAKE_BAT});
  const std::string here = dir.DosPath(), line = here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c";
  EXPECT_EQ(result.output, kBanner + ("\r\n" + here + ">" + line + " \r\n"));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.Read("seen.bat"), line + "\r\n");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC.BAT", "seen.bat"}));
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
  // The compiler takes the file away first, so talvex.exe's own deletion after the shell is what
  // fails.
  dir.Write("RC.BAT", "@del make.bat\r\n");
  const RunResult result = Run("file=a.c\r\n");
  EXPECT_TRUE(WithoutErrorLocation(result.output).ends_with(Report("File not found"))) << result.output;
  EXPECT_EQ(result.exitStatus, 255);
}

// Under Wine a Unix link looks like the file it points to, and a hard link
// is that file too: none of them is written, run or deleted.
TEST_F(WineCompileTest, MakeBatThatIsNoPlainFileIsRefused) {
  // The links' targets lie in a directory of their own, so that a write or deletion through a link
  // shows up there.
  TempDir outside;
  outside.Write("victim.txt", "victim");
  fs::create_directory(outside / "dir");
  const fs::path there = outside.path();
  std::vector<testing::NotPlainFile> kinds = testing::NotPlainFiles(there);
  const testing::NotPlainFile moreKinds[] = {
      {"hard link", [=](const fs::path& path) { fs::create_hard_link(there / "victim.txt", path); }},
      {"link to a directory",
       [=](const fs::path& path) { fs::create_directory_symlink(there / "dir", path); }},
      {"link to a file beside it", [](const fs::path& path) { fs::create_symlink("PROJ.MAK", path); }},
      {"link through a linked directory",
       [=](const fs::path& path) {
         // Two links in a row: make.bat's target is read from its own directory, passes through
         // out and ends at victim.txt outside.
         fs::create_directory_symlink(there, path.parent_path() / "out");
         fs::create_symlink("out/victim.txt", path);
       }},
  };
  kinds.insert(kinds.end(), std::begin(moreKinds), std::end(moreKinds));
  dir.Write("RC.BAT", kRecordingCompiler);
  // Run writes this file too, but it has to exist before the first listing is taken, or that
  // listing would lack it and differ from the one after the run.
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  for (const auto& [kind, make] : kinds) {
    make(dir / "make.bat");
    const std::vector<std::string> before = dir.List();
    const RunResult result = Run("file=a.c\r\n");
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << kind;
    EXPECT_EQ(result.exitStatus, 255) << kind;
    // An unchanged listing shows two things: make.bat is still there, and the compiler did not
    // run, as it would have left args.txt.
    EXPECT_EQ(dir.List(), before) << kind;
    // Matters for the link to PROJ.MAK, where writing make.bat would overwrite the makefile.
    EXPECT_EQ(dir.Read("PROJ.MAK"), "file=a.c\r\n") << kind;
    fs::remove(dir / "make.bat");
    // Only one kind makes this link. For the others the name is absent, and fs::remove then just
    // returns false.
    fs::remove(dir / "out");
  }
  EXPECT_EQ(outside.List(), (std::vector<std::string>{"dir", "victim.txt"}));
  EXPECT_EQ(outside.Read("victim.txt"), "victim");
}

// Wine shows a file bind-mounted over make.bat as the file mounted there,
// from the same file system too: nothing is written through it.
TEST_F(WineCompileTest, MakeBatMountedFromElsewhereIsRefused) {
  TempDir outside;
  const TempDir otherFileSystem("tv", "/dev/shm");
  const fs::path sources[] = {outside / "victim.txt", otherFileSystem / "victim.txt"};
  dir.Write("RC.BAT", kRecordingCompiler);
  for (const fs::path& source : sources) {
    std::ofstream(source, std::ios::binary) << "victim";
    dir.Write("make.bat", "old\r\n");
    if (mount(source.c_str(), (dir / "make.bat").c_str(), nullptr, MS_BIND, nullptr) != 0)
      GTEST_SKIP() << "a bind mount needs root: " << strerror(errno);
    const RunResult result = Run("file=a.c\r\n");
    umount2((dir / "make.bat").c_str(), MNT_DETACH);
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << source;
    EXPECT_EQ(result.exitStatus, 255) << source;
    EXPECT_EQ(dir.Read("make.bat"), "old\r\n") << source;
    std::ifstream in(source, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "victim") << source;
    EXPECT_FALSE(fs::exists(dir / "args.txt")) << source;
    fs::remove(source);
  }
}

// A hidden or system make.bat is not TALVEX's: DOS's search, as the delete
// step's, would not see it again.
TEST_F(WineCompileTest, HiddenOrSystemMakeBatIsLeftAlone) {
  dir.Write("RC.BAT", kRecordingCompiler);
  for (const std::string attribute : {"0x2", "0x4", "0x6"}) {
    dir.Write("make.bat", "old\r\n");
    ASSERT_EQ(setxattr((dir / "make.bat").c_str(), "user.DOSATTRIB", attribute.data(), attribute.size(), 0),
              0);
    const RunResult result = Run("file=a.c\r\n");
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << attribute;
    EXPECT_EQ(result.exitStatus, 255) << attribute;
    EXPECT_EQ(dir.Read("make.bat"), "old\r\n") << attribute;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC.BAT", "make.bat"})) << attribute;
  }
}

// What a compiler or a neighbour puts in make.bat's place while the shell
// runs is not deleted: not a link's target, not a file with other names,
// not another's file. A link leads to another file, and another's file,
// hidden or read-only, is not found; TALVEX's own with another name is no
// plain make.bat.
TEST_F(WineCompileTest, MakeBatReplacedWhileTheShellRunsIsNotDeleted) {
  TempDir outside;
  const fs::path written = dir / "make.bat", victim = outside / "victim.txt";
  std::error_code ignored;  // a throw in the neighbour's thread would leave Wine's processes behind
  struct Case {
    std::string_view kind;
    std::function<void()> replace;
    std::string_view report;
  };
  const Case cases[] = {
      {"link",
       [&] {
         fs::remove(written, ignored);
         fs::create_symlink(victim, written, ignored);
       },
       "File not found"},
      {"hard link",
       [&] {
         fs::remove(victim, ignored);
         fs::create_hard_link(written, victim, ignored);
       },
       "Path/File access error"},
      // Another's file, not TALVEX's to delete whatever it is: not found.
      {"hidden file",
       [&] {
         fs::remove(written, ignored);
         std::ofstream(written) << "theirs";
         setxattr(written.c_str(), "user.DOSATTRIB", "0x2", 3, 0);
       },
       "File not found"},
      {"read-only file",
       [&] {
         fs::remove(written, ignored);
         std::ofstream(written) << "theirs";
         fs::permissions(written, fs::perms::owner_read, ignored);
       },
       "File not found"},
  };
  // The compiler waits until make.bat has been replaced.
  dir.Write("RC.BAT", "@echo off\r\necho x> ran.txt\r\n:wait\r\nif not exist done.txt goto wait\r\n");
  for (const auto& [kind, replace, report] : cases) {
    outside.Write("victim.txt", "victim");
    std::string victimAfterwards;
    std::thread neighbour([&] {
      for (int tries = 0; tries < 3000 && !fs::exists(dir / "ran.txt"); ++tries)
        std::this_thread::sleep_for(10ms);
      replace();
      victimAfterwards = outside.Read("victim.txt");
      dir.Write("done.txt", "");
    });
    const RunResult result = Run("file=a.c\r\n");
    neighbour.join();
    EXPECT_TRUE(WithoutErrorLocation(result.output).ends_with(Report(std::string(report))))
        << kind << ": " << result.output;
    EXPECT_EQ(result.exitStatus, 255) << kind;
    EXPECT_TRUE(fs::exists(fs::symlink_status(written))) << kind;
    EXPECT_EQ(outside.List(), std::vector<std::string>{"victim.txt"}) << kind;
    EXPECT_EQ(outside.Read("victim.txt"), victimAfterwards) << kind;
    for (const std::string name : {"MAKE.BAT", "make.bat", "ran.txt", "done.txt"}) fs::remove(dir / name);
  }
}

// No DOS holds two files of one name, and cmd runs the one spelled as it
// is asked for, which need not be the one written.
TEST_F(WineCompileTest, MakeBatInMoreThanOneSpellingIsRefusedAndNothingRuns) {
  dir.Write("RC.BAT", kRecordingCompiler);
  const std::vector<std::vector<std::string>> cases = {
      {"MAKE.BAT", "make.bat"},
      {"Make.Bat", "make.bat"},
      {"MAKE.BAT", "Make.bat"},
      {"MAKE.BAT", "Make.Bat", "make.bat"},
  };
  for (const std::vector<std::string>& spellings : cases) {
    // Each file holds its own name, so the check after the run tells if one was overwritten or
    // swapped with another.
    for (const std::string& name : spellings) dir.Write(name, "@rem " + name + "\r\n");
    const RunResult result = Run("file=a.c\r\n");
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error"))
        << spellings[1];
    EXPECT_EQ(result.exitStatus, 255) << spellings[1];
    for (const std::string& name : spellings) EXPECT_EQ(dir.Read(name), "@rem " + name + "\r\n") << name;
    EXPECT_FALSE(fs::exists(dir / "args.txt")) << spellings[1];
    for (const std::string& name : spellings) fs::remove(dir / name);
  }
}

TEST_F(WineCompileTest, MakeBatHeldByAnotherProcessWhenDeletedIsPermissionDenied) {
  // The compiler waits until make.bat is held, shared for no delete.
  dir.Write("RC.BAT", "@echo off\r\necho x> ran.txt\r\n:wait\r\nif not exist held.txt goto wait\r\n");
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  const RunResult result =
      RunProcess({TALVEX_LAUNCHER, TALVEX_HOLD_OPEN, "make.bat", DosPathOf(TALVEX_BINARY), "proj.mak"},
                 {.directory = dir.path()});
  EXPECT_TRUE(result.output.starts_with(kBanner)) << result.output;
  EXPECT_TRUE(WithoutErrorLocation(result.output).ends_with(Report("Permission denied"))) << result.output;
  EXPECT_EQ(result.exitStatus, 255);
  const std::string here = dir.DosPath();
  EXPECT_EQ(dir.Read("make.bat"), here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n");
}

// make.bat is one run's from its open for writing until its delete: a
// second run in the directory, started by the first one's compiler or
// beside it while the compiler runs, finds it in use, writes nothing and
// leaves the first run alone. The compiler records the line it was
// started by, and what make.bat holds after the second run.
TEST_F(WineCompileTest, SecondRunInTheDirectoryFindsMakeBatInUse) {
  // The second run's compiler is another, so that a second run that did
  // compile would neither start a third nor wait.
  dir.Write("SECOND.MAK", "comp=" + dir.DosPath("second") + "\r\nfile=b.c\r\n");
  dir.Write("second/RC.BAT", "@echo ran> second-ran.txt\r\n");
  const std::string record = kRecordingCompiler, copy = "copy make.bat seen.bat > nul\r\n";
  struct Case {
    std::string_view startedBy;
    std::string compiler;
  };
  const Case cases[] = {
      {"the compiler", record + DosPathOf(TALVEX_BINARY) +
                           " second.mak > second.txt\r\n>status.txt echo %errorlevel%\r\n" + copy},
      // The neighbour's run ends before the compiler goes on.
      {"a neighbour", record + "echo x> ran.txt\r\n:wait\r\nif not exist status.txt goto wait\r\n" + copy},
  };
  for (const auto& [startedBy, compiler] : cases) {
    dir.Write("RC.BAT", compiler);
    std::thread neighbour;
    if (startedBy == "a neighbour")
      neighbour = std::thread([&] {
        for (int tries = 0; tries < 3000 && !fs::exists(dir / "ran.txt"); ++tries)
          std::this_thread::sleep_for(10ms);
        const RunResult second = RunTalvex({.arguments = {"second.mak"}, .directory = dir.path()});
        dir.Write("second.txt", second.output);
        dir.Write("status.txt", std::to_string(second.exitStatus) + "\r\n");
      });
    const RunResult first = Run("file=a.c\r\n");
    if (neighbour.joinable()) neighbour.join();
    const std::string here = dir.DosPath();
    EXPECT_TRUE(first.output.starts_with(kBanner)) << startedBy << ": " << first.output;
    EXPECT_EQ(first.exitStatus, 0) << startedBy;
    EXPECT_EQ(dir.Read("args.txt"), "-L\"" + here + "\" -I\"" + here + "\" a.c\r\n") << startedBy;
    EXPECT_EQ(WithoutErrorLocation(dir.Read("second.txt")), kBanner + Report("Permission denied"))
        << startedBy;
    EXPECT_EQ(dir.Read("status.txt"), "255\r\n") << startedBy;
    EXPECT_EQ(dir.Read("seen.bat"), here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n")
        << startedBy;
    EXPECT_FALSE(fs::exists(dir / "make.bat")) << startedBy;
    EXPECT_FALSE(fs::exists(dir / "second-ran.txt")) << startedBy;
    for (const std::string name :
         {"args.txt", "ran.txt", "second.txt", "status.txt", "seen.bat", "second-ran.txt"})
      fs::remove(dir / name);
  }
}

// A Linux run and a talvex.exe run in one directory see each other's hold
// on make.bat: Wine takes a Windows byte-range lock as a Unix one. The
// first run's compiler waits until the second run has ended.
TEST_F(WineCompileTest, LinuxAndWindowsRunsFindEachOthersMakeBatInUse) {
  // The Linux run's built-in interpreter runs the compiler.
  const auto runLinux = [&](const std::string& makefile) {
    return RunProcess(
        {TALVEX_LINUX_BINARY, makefile},
        {.directory = dir.path(), .environment = {"TALVEX_RECORD=" + (records / "run").string()}});
  };
  const auto runWindows = [&](const std::string& makefile) {
    return RunTalvex({.arguments = {makefile}, .directory = dir.path()});
  };
  const std::string here = dir.DosPath(), line = here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c";
  struct Case {
    std::string_view first;
    std::function<RunResult(const std::string&makefile)> firstRun, secondRun;
    std::string compilerName, compiler, firstOutput;
  };
  const Case cases[] = {
      {"Linux", runLinux, runWindows, "RC", "", kBanner + std::string("RC ran\n")},
      {"Windows", runWindows, runLinux, "RC.BAT",
       "@echo off\r\necho x> " + records.DosPath("run.waiting") + "\r\n:wait\r\nif not exist " +
           records.DosPath("run.go") + " goto wait\r\necho RC ran\r\n",
       kBanner + ("\r\n" + here + ">" + line + " \r\nRC ran\r\n")},
  };
  dir.Write("A.MAK", "file=a.c\r\n");
  dir.Write("B.MAK", "file=b.c\r\n");
  for (const Case& c : cases) {
    if (c.compiler.empty()) {
      InstallFixture("waiting-rc", dir / c.compilerName);
    } else {
      dir.Write(c.compilerName, c.compiler);
    }
    std::future<RunResult> first = std::async(std::launch::async, c.firstRun, "A.MAK");
    while (!fs::exists(records / "run.waiting") && first.wait_for(10ms) == std::future_status::timeout) {
    }
    ASSERT_TRUE(fs::exists(records / "run.waiting")) << c.first;
    const RunResult second = c.secondRun("B.MAK");
    EXPECT_EQ(WithoutErrorLocation(second.output), kBanner + Report("Permission denied")) << c.first;
    EXPECT_EQ(second.exitStatus, 255) << c.first;
    EXPECT_EQ(dir.Read("make.bat"), line + "\r\n") << c.first;
    std::ofstream(records / "run.go");
    const RunResult result = first.get();
    EXPECT_EQ(result.output, c.firstOutput) << c.first;
    EXPECT_EQ(result.exitStatus, 0) << c.first;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"A.MAK", "B.MAK", c.compilerName})) << c.first;
    fs::remove(dir / c.compilerName);
    for (const auto& entry : fs::directory_iterator(records.path())) fs::remove(entry.path());
  }
}

// Under Wine the file index is the Unix inode, which the file system gives
// the next file made once nothing has the old one open: a make.bat written
// after ours was deleted would pass for ours. The shell opens nothing and
// waits while a Unix process does it.
TEST_F(WineCompileTest, MakeBatWrittenAfterOursWasDeletedIsNotOurs) {
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  dir.Write("GO.BAT", "@set COMSPEC=" + DosPathOf(TALVEX_WAITING_SHELL) + "\r\n@" + DosPathOf(TALVEX_BINARY) +
                          " proj.mak\r\n");
  std::thread neighbour([&] {
    for (int tries = 0; tries < 3000 && !fs::exists(dir / "ran.txt"); ++tries)
      std::this_thread::sleep_for(10ms);
    std::error_code ignored;  // a throw here would leave Wine's processes behind
    fs::remove(dir / "make.bat", ignored);
    dir.Write("make.bat", "@rem theirs\r\n");
    dir.Write("done.txt", "");
  });
  const RunResult result = RunProcess({TALVEX_LAUNCHER, "cmd", "/c", "GO.BAT"}, {.directory = dir.path()});
  neighbour.join();
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("File not found"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(dir.Read("make.bat"), "@rem theirs\r\n");
}

// Wine starts a program whose Unix directory it cannot use (a name with
// "*" or a control character) in C:\\windows: no build runs there, nor in
// the system directory, and make.bat there is left as it is, or not made.
TEST_F(WineCompileTest, NoBuildRunsInWindowsOwnDirectories) {
  const char* prefix = std::getenv("WINEPREFIX");
  const fs::path windows = (prefix != nullptr ? fs::path(prefix) : fs::path(std::getenv("HOME")) / ".wine") /
                           "drive_c" / "windows";
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  dir.Write("GO.BAT", "@cd /d %windir%\\system32\r\n@" + DosPathOf(TALVEX_BINARY) + " " +
                          dir.DosPath("PROJ.MAK") + "\r\n");
  const auto startedIn = [&](const std::string& unusable) {
    fs::create_directory(dir / unusable);
    return RunTalvex({.arguments = {dir.DosPath("PROJ.MAK")}, .directory = dir / unusable});
  };
  struct Case {
    std::string_view where;
    fs::path victim;
    std::function<RunResult()> run;
  };
  const Case cases[] = {
      {"a directory with *", windows / "make.bat", [&] { return startedIn("a*b"); }},
      {"a directory with a control character", windows / "make.bat", [&] { return startedIn("a\x01b"); }},
      {"the system directory", windows / "system32" / "make.bat",
       [&] {
         return RunProcess({TALVEX_LAUNCHER, "cmd", "/c", "GO.BAT"}, {.directory = dir.path()});
       }},
  };
  for (const auto& [where, victim, run] : cases)
    for (const bool victimThere : {true, false}) {
      if (victimThere) std::ofstream(victim, std::ios::binary) << "@rem victim\r\n";
      const RunResult result = run();
      EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << where;
      EXPECT_EQ(result.exitStatus, 255) << where;
      std::ifstream in(victim, std::ios::binary);
      EXPECT_EQ(in ? std::string(std::istreambuf_iterator<char>(in), {}) : "none",
                victimThere ? "@rem victim\r\n" : "none")
          << where;
      fs::remove(victim);
    }
}

TEST_F(WineCompileTest, ProgramPathWithAQuotedBlankGivesTheTailAfterIt) {
  fs::create_directory(dir / "d p");
  fs::copy_file(TALVEX_BINARY, dir / "d p" / "talvex.exe");
  dir.Write("RC.BAT", kRecordingCompiler);
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  // The quotes enclose only the blank in the middle of the path: d" "p\talvex.exe proj.mak.
  // Cutting at the first blank would give a tail starting with "p\talvex.exe instead of proj.mak.
  dir.Write("GO.BAT", std::string("@").append(dir.DosPath()) + "\\d\" \"p\\talvex.exe proj.mak\r\n");
  const RunResult result = RunProcess({TALVEX_LAUNCHER, "cmd", "/c", "GO.BAT"}, {.directory = dir.path()});
  EXPECT_TRUE(result.output.starts_with(kBanner)) << result.output;
  const std::string here = dir.DosPath();
  // Both options name the directory of the run, not d p, where the program lies.
  EXPECT_EQ(dir.Read("args.txt"), "-L\"" + here + "\" -I\"" + here + "\" a.c\r\n");
}

// A make.bat that the Linux host writes in a directory DOS cannot name is
// the one talvex.exe writes there under Wine, whose short names they hold.
TEST_F(WineCompileTest, ShortNamesAreWines) {
  // Stands in for the shell of the Linux build: COMSPEC points to it, and the make.bat it was
  // given is then read from linux.bat, the TALVEX_RECORD path with .bat added.
  InstallFixture("record-shell", dir / "shell");
  for (const std::string name : {"my project", "a.b.c d", ".ab cd", "Long Name;x.text", "a+b=c[1]"}) {
    const fs::path inside = dir / "in" / name;
    fs::create_directories(inside);
    std::ofstream(inside / "PROJ.MAK", std::ios::binary) << "file=a.c\r\n";
    // The compiler has to lie in the named directory, as the makefile has no comp= line. It saves
    // make.bat as seen.bat before talvex.exe deletes it.
    std::ofstream(inside / "RC.BAT", std::ios::binary) << "@copy make.bat seen.bat > nul\r\n";
    const RunResult wine = RunTalvex({.arguments = {"proj.mak"}, .directory = inside});
    const RunResult linux = RunProcess({TALVEX_LINUX_BINARY, "proj.mak"},
                                       {.directory = inside,
                                        .environment = {"COMSPEC=" + (dir / "shell").string(),
                                                        "TALVEX_RECORD=" + (dir / "linux").string()}});
    EXPECT_TRUE(wine.output.starts_with(kBanner)) << name;
    // Compared whole, unlike Wine's output, because no cmd echoes the batch line here.
    EXPECT_EQ(linux.output, kBanner) << name;
    const std::string here = dir.DosPath() + "\\in\\" + WineShortName(name);
    EXPECT_EQ(dir.Read("in/" + name + "/seen.bat"),
              here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n")
        << name;
    // linux.bat is one file for all names and is written again in each round, so it must be
    // compared before the next one.
    EXPECT_EQ(dir.Read("linux.bat"), dir.Read("in/" + name + "/seen.bat")) << name;
  }
}

TEST_F(WineCompileTest, ComspecNamingNoProgramLeavesMakeBat) {
  // Wine sets COMSPEC itself; cmd sets it for what it starts.
  const std::string shells[] = {
      "Z:\\no\\such\\shell.exe",
      // Longer than Windows takes a program's name: Wine's process start
      // overruns its stack on it and may end TALVEX with status 0.
      "C:\\" + std::string(4000, 'a'),
  };
  for (const std::string& shell : shells) {
    TempDir place;
    place.Write("PROJ.MAK", "file=a.c\r\n");
    place.Write("GO.BAT", "@set COMSPEC=" + shell + "\r\n@" + DosPathOf(TALVEX_BINARY) + " proj.mak\r\n");
    const RunResult result =
        RunProcess({TALVEX_LAUNCHER, "cmd", "/c", "GO.BAT"}, {.directory = place.path()});
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Illegal function call")) << shell.size();
    EXPECT_EQ(result.exitStatus, 255) << shell.size();
    // Created as the shell is told to run it.
    EXPECT_EQ(place.List(), (std::vector<std::string>{"GO.BAT", "PROJ.MAK", "make.bat"})) << shell.size();
  }
}

}  // namespace
}  // namespace talvex::testing
