// Which make.bat TALVEX writes, runs and deletes: only a plain file of its
// own, and only the one it wrote, whatever the shell does around it.
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>

#include <gtest/gtest.h>

#include "tests/e2e/compile_fixture.h"
#include "tests/support/not_plain_files.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

// A make.bat that is not TALVEX's to overwrite: read-only, hidden or
// system (user.DOSATTRIB, as Wine keeps it). The open file is checked.
TEST_F(CompileTest, MakeBatNotOursToOverwriteKeepsItsOldContents) {
  const struct {
    const char* kind;
    fs::perms perms;
    const char* dosAttributes;
  } cases[] = {
      {"read-only", fs::perms::owner_read, nullptr},
      {"hidden", fs::perms::none, "0x2"},
      {"system", fs::perms::none, "0x4"},
      {"hidden archive", fs::perms::none, "0x22"},
  };
  for (const auto& [kind, perms, dosAttributes] : cases) {
    dir.Write("make.bat", "old\r\n", perms);
    if (dosAttributes != nullptr) {
      ASSERT_EQ(
          setxattr((dir / "make.bat").c_str(), "user.DOSATTRIB", dosAttributes, strlen(dosAttributes), 0), 0);
    }
    const RunResult result = Run("file=a.c\r\n");
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << kind;
    EXPECT_EQ(result.exitStatus, 255) << kind;
    EXPECT_EQ(dir.Read("make.bat"), "old\r\n") << kind;
    EXPECT_FALSE(Recorded("shell")) << kind;
    fs::remove(dir / "make.bat");
  }
}

// A file mounted over make.bat is another mount than its directory.
TEST_F(CompileTest, MakeBatMountedFromElsewhereIsRefused) {
#if defined(TALVEX_UNDER_QEMU_USER)
  GTEST_SKIP() << "qemu-user's statx gives every file the mount id 0";
#endif
  TempDir outside;
  outside.Write("victim.txt", "victim");
  dir.Write("make.bat", "old\r\n");
  if (mount((outside / "victim.txt").c_str(), (dir / "make.bat").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "a bind mount needs root: " << strerror(errno);
  const RunResult result = Run("file=a.c\r\n");
  umount2((dir / "make.bat").c_str(), MNT_DETACH);
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(outside.Read("victim.txt"), "victim");
  EXPECT_EQ(dir.Read("make.bat"), "old\r\n");
  EXPECT_FALSE(Recorded("shell"));
}

TEST_F(CompileTest, DirectoryNamedMakeBatIsRefused) {
  fs::create_directory(dir / "make.bat");
  const RunResult result = Run("file=a.c\r\n");
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error"));
  EXPECT_EQ(result.exitStatus, 255);
}

TEST_F(CompileTest, MakeBatThatIsNoPlainFileIsRefusedAndNothingIsWrittenThroughIt) {
  TempDir outside;
  outside.Write("victim.txt", "victim");
  for (const auto& [kind, make] : testing::NotPlainFiles(outside.path())) {
    make(dir / "make.bat");
    const RunResult result = Run("file=a.c\r\n");
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << kind;
    EXPECT_EQ(result.exitStatus, 255) << kind;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "make.bat"})) << kind;
    EXPECT_FALSE(Recorded("shell")) << kind;
    fs::remove(dir / "make.bat");
  }
  EXPECT_EQ(outside.List(), std::vector<std::string>{"victim.txt"});
  EXPECT_EQ(outside.Read("victim.txt"), "victim");
}

// What stands at make.bat is looked at before anything opens it: opening a
// FIFO or a device acts on it, so a reader waiting at a FIFO never sees a
// writer come and go (Linux shows one that did as a hang-up).
TEST_F(CompileTest, MakeBatThatIsAFifoIsNeverOpened) {
  ASSERT_EQ(mkfifo((dir / "make.bat").c_str(), 0666), 0);
  for (const Shell shell : {Shell::kStandIn, Shell::kBuiltIn}) {
    const int reader = open((dir / "make.bat").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const RunResult result = Run("file=a.c\r\n", {}, shell);
    pollfd waiting{reader, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0);
    close(reader);
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error"));
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_FALSE(Recorded("shell"));
  }
}

// No DOS holds two files of one name, and no shell can be trusted to run
// the one just written: nothing is written, run or deleted.
TEST_F(CompileTest, MakeBatInMoreThanOneSpellingIsRefused) {
  InstallFixture("record-rc", dir / "RC");
  dir.Write("make.bat", "stale\r\n");
  dir.Write("MAKE.BAT", "old\r\n");
  for (const Shell shell : {Shell::kBuiltIn, Shell::kStandIn}) {
    const RunResult result = Run("file=a.c\r\n", {}, shell);
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error"))
        << (shell == Shell::kStandIn ? "stand-in shell" : "built-in");
    EXPECT_EQ(result.exitStatus, 255) << (shell == Shell::kStandIn ? "stand-in shell" : "built-in");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"MAKE.BAT", "PROJ.MAK", "RC", "make.bat"}));
    EXPECT_EQ(dir.Read("make.bat"), "stale\r\n");
    EXPECT_EQ(dir.Read("MAKE.BAT"), "old\r\n");
    EXPECT_FALSE(Recorded("shell") || Recorded("rc"))
        << (shell == Shell::kStandIn ? "stand-in shell" : "built-in");
  }
}

TEST_F(CompileTest, MakeBatGoneOrReadOnlyAfterTheShell) {
  const std::pair<const char*, std::string> cases[] = {
      {"SHELL_ACTION=delete", "File not found"},
      {"SHELL_ACTION=read-only", "Path/File access error"},
  };
  for (const auto& [action, message] : cases) {
    const RunResult result = Run("file=a.c\r\n", {action});
    EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report(message)) << action;
    EXPECT_EQ(result.exitStatus, 255) << action;
  }
}

// What the shell does around make.bat changes which file TALVEX deletes
// not at all: the current directory is the one held from the start, and
// make.bat the file written, in the entry it was written to.
TEST_F(CompileTest, TheMakeBatDeletedIsTheOneWrittenWhateverTheShellRenames) {
  const struct {
    const char* action;
    std::string output;
    int exitStatus;
    const char* other;  // a file of another's, left as it is
    const char* otherBytes;
    const char* written;  // where TALVEX's make.bat was when it was deleted
  } cases[] = {
      {"rename", kBanner, 0, "p/x/make.bat", "victim\r\n", "p/x.old/make.bat"},
      {"replace", kBanner + Report("File not found"), 255, "p/x/make.bat", "victim\r\n", nullptr},
      {"link-parent", kBanner, 0, "elsewhere/x/make.bat", "victim\r\n", "p.old/x/make.bat"},
      {"twin", kBanner, 0, "p/x/MAKE.BAT", "twin\r\n", "p/x/make.bat"},
      // Another's make.bat, made where TALVEX's was deleted (and given its
      // inode number, were that free).
      {"recreate", kBanner + Report("File not found"), 255, "p/x/make.bat", "victim\r\n", nullptr},
  };
  for (const auto& [action, output, exitStatus, other, otherBytes, written] : cases) {
    for (const char* name : {"p", "p.old", "elsewhere"}) fs::remove_all(dir / name);
    fs::create_directories(dir / "p" / "x");
    const RunResult result =
        RunWith("file=a.c\r\n", {.arguments = {"proj.mak"},
                                 .directory = dir / "p" / "x",
                                 .environment = {std::string("SHELL_ACTION=") + action}});
    EXPECT_EQ(WithoutErrorLocation(result.output), output) << action;
    EXPECT_EQ(result.exitStatus, exitStatus) << action;
    EXPECT_EQ(dir.Read(other), otherBytes) << action;
    if (written != nullptr) {
      EXPECT_FALSE(fs::exists(dir / written)) << action;
    }
  }
}

// make.bat belongs to one run from its open for writing until its delete.
// A second run in the same directory finds it in use: it reports that
// after the banner and writes, runs and deletes nothing, and the first run
// ends as if it were alone. The shell that runs make.bat still reads it.
class TwoRunsTest : public CompileTest {
 protected:
  TwoRunsTest() { dir.Write("B.MAK", "file=b.c\r\n"); }

  // The compiler's fixture as RC in the directory, run by the built-in
  // interpreter or by the stand-in shell.
  std::vector<std::string> WithCompiler(const std::string& fixture, std::vector<std::string> environment) {
    InstallFixture(fixture, dir / "RC");
    environment.push_back("SHELL_ACTION=rc");
    environment.push_back("RC=" + (dir / "RC").string());
    return environment;
  }
  std::string MakeBatLine(const std::string& source) const {
    const std::string here = dir.DosPath();
    return here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" " + source + "\r\n";
  }
  static const char* NameOf(Shell shell) { return shell == Shell::kStandIn ? "stand-in shell" : "built-in"; }
  void ForgetRecords() {
    for (const auto& entry : fs::directory_iterator(records.path())) fs::remove(entry.path());
  }
};

// A run started by the compiler the first run's make.bat runs.
TEST_F(TwoRunsTest, ARunStartedByTheCompilerLeavesItsParentsMakeBatAlone) {
  for (const Shell shell : {Shell::kBuiltIn, Shell::kStandIn}) {
    const RunResult result =
        Run("file=a.c\r\n", WithCompiler("second-run", {std::string("TALVEX=") + TALVEX_BINARY}), shell);
    EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\n") << NameOf(shell);
    EXPECT_EQ(result.exitStatus, 0) << NameOf(shell);
    EXPECT_EQ(WithoutErrorLocation(Record("second")), kBanner + Report("Permission denied")) << NameOf(shell);
    EXPECT_EQ(Record("second-status"), "255\n") << NameOf(shell);
    EXPECT_EQ(Record("second-bat"), MakeBatLine("a.c")) << NameOf(shell);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"B.MAK", "PROJ.MAK", "RC"})) << NameOf(shell);
    ForgetRecords();
  }
}

// Two runs started side by side: the second while the first one's
// compiler runs.
TEST_F(TwoRunsTest, ARunBesideAnotherFindsMakeBatInUse) {
  for (const Shell shell : {Shell::kBuiltIn, Shell::kStandIn}) {
    const std::vector<std::string> environment = WithCompiler("waiting-rc", {});
    std::future<RunResult> first =
        std::async(std::launch::async, [&] { return Run("file=a.c\r\n", environment, shell); });
    while (!fs::exists(records / "run.waiting") &&
           first.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
    }
    ASSERT_TRUE(fs::exists(records / "run.waiting")) << NameOf(shell);
    const RunResult second = RunTalvex({.arguments = {"B.MAK"},
                                        .directory = dir.path(),
                                        .environment = {"TALVEX_RECORD=" + (records / "second").string(),
                                                        "COMSPEC=" + (shellDir / "shell").string()}});
    EXPECT_EQ(WithoutErrorLocation(second.output), kBanner + Report("Permission denied")) << NameOf(shell);
    EXPECT_EQ(second.exitStatus, 255) << NameOf(shell);
    EXPECT_EQ(dir.Read("make.bat"), MakeBatLine("a.c")) << NameOf(shell);
    std::ofstream(records / "run.go");
    const RunResult result = first.get();
    EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\n") << NameOf(shell);
    EXPECT_EQ(result.exitStatus, 0) << NameOf(shell);
    const std::string here = dir.DosPath();
    if (shell == Shell::kStandIn) {
      EXPECT_EQ(Record("bat"), MakeBatLine("a.c"));
    } else {
      EXPECT_EQ(Record("rc"), "[-L" + here + "][-I" + here + "][a.c]");
    }
    EXPECT_FALSE(fs::exists(records / "second.shell")) << NameOf(shell);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"B.MAK", "PROJ.MAK", "RC"})) << NameOf(shell);
    ForgetRecords();
  }
}

}  // namespace
}  // namespace talvex::testing
