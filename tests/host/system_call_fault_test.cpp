#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "platform/linux/linux_dos.h"
#include "tests/support/expected_output.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/system_call_override.h"
#include "tests/support/talvex_process.h"

namespace talvex::testing {
namespace {

using linux_host::sys::SystemCalls;

class SystemCallFaultTest : public FreshDirectoryTest {
 protected:
  // The whole run as main runs it, in a child, for a run ends its
  // process; `arrange` swaps the table's entries there first.
  template <class Arrange>
  RunResult RunIn(const std::string& makefile, Arrange arrange) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      const int console = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int nothing = ::open("/dev/null", O_RDONLY);
      if (console < 0 || nothing < 0 || dup2(console, STDOUT_FILENO) < 0 || dup2(nothing, STDIN_FILENO) < 0)
        _exit(127);
      const auto faults = arrange();
      char* argv[] = {const_cast<char*>("talvex"), const_cast<char*>(makefile.c_str()), nullptr};
      linux_host::LinuxDos dos(2, argv);
      ProgramEnd end(dos);
      Program program{dos, end};
      RunBuildDriver(program);
    }
    int status = -1;
    waitpid(child, &status, 0);
    std::ostringstream console;
    console << std::ifstream(root_ / "console.txt").rdbuf();
    std::filesystem::remove(root_ / "console.txt");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WithoutErrorLocation(console.str())};
  }
};

// make.bat on a full disk: the write takes nothing and the run ends, with
// the empty make.bat left and nothing run.
TEST_F(SystemCallFaultTest, FullDiskInMakeBatsWrite) {
  directory_.Write("proj.mak", "file=a.c\r\n");
  const RunResult result = RunIn("proj.mak", [] {
    return SystemCallOverride(
        &SystemCalls::write, +[](int fd, const void* bytes, std::size_t size) -> ssize_t {
          if (fd == STDOUT_FILENO) return ::write(fd, bytes, size);
          errno = ENOSPC;
          return -1;
        });
  });
  EXPECT_EQ(result.output, kBanner + Report("Disk full"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(std::filesystem::file_size(root_ / "make.bat"), 0u);
}

// A disk error while the makefile's directory is looked up.
TEST_F(SystemCallFaultTest, DiskErrorInTheLookup) {
  std::filesystem::create_directory(root_ / "sub");
  directory_.Write("sub/proj.mak", "file=a.c\r\n");
  const RunResult result = RunIn("sub\\proj.mak", [] {
    return SystemCallOverride(
        &SystemCalls::openat, +[](int directory, const char* path, int flags, mode_t mode) {
          if (std::string_view(path) != "sub") return ::openat(directory, path, flags, mode);
          errno = EIO;
          return -1;
        });
  });
  EXPECT_EQ(result.output, Report("Device I/O error"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_FALSE(std::filesystem::exists(root_ / "make.bat"));
}

// A file put in the place of the one looked at, between the look and the
// open, is not read or written: the open is refused and both files keep
// their bytes.
TEST_F(SystemCallFaultTest, FileSwappedBetweenTheLookAndTheOpen) {
  struct Case {
    const char* swapped;
    std::string output;
  };
  const Case cases[] = {
      {"proj.mak", Report("Path/File access error")},
      {"make.bat", kBanner + Report("Path/File access error")},
  };
  for (const Case& c : cases) {
    directory_.Write("proj.mak", "file=a.c\r\n");
    directory_.Write("make.bat", "old\r\n");
    directory_.Write("decoy", kProbeMakefile);
    static const char* swapped;
    swapped = c.swapped;
    const RunResult result = RunIn("proj.mak", [] {
      return SystemCallOverride(
          &SystemCalls::openat, +[](int directory, const char* path, int flags, mode_t mode) {
            return ::openat(directory, std::string_view(path) == swapped ? "decoy" : path, flags, mode);
          });
    });
    EXPECT_EQ(result.output, c.output) << c.swapped;
    EXPECT_EQ(result.exitStatus, 255) << c.swapped;
    EXPECT_EQ(directory_.Read("make.bat"), "old\r\n") << c.swapped;
    EXPECT_EQ(directory_.Read("decoy"), kProbeMakefile) << c.swapped;
  }
}

// A hidden make.bat whose attributes cannot be read is not taken for a
// visible one: the disk error ends the run and make.bat keeps its bytes.
TEST_F(SystemCallFaultTest, UnreadableAttributesOfMakeBat) {
  directory_.Write("proj.mak", "file=a.c\r\n");
  Touch("make.bat", "0x2");
  const RunResult result = RunIn("proj.mak", [] {
    return SystemCallOverride(
        &SystemCalls::fgetxattr, +[](int, const char*, void*, std::size_t) -> ssize_t {
          errno = EIO;
          return -1;
        });
  });
  EXPECT_EQ(result.output, kBanner + Report("Device I/O error"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(directory_.Read("make.bat"), "x");
}

// What another run does to make.bat just before this run's lock is taken
// on it, once: the lock and the look after it decide, so this run either
// takes a make.bat of its own or finds it in use and touches nothing.
enum class AnotherRun { kDeletesIt, kTakesIt, kDeletesItAndTakesItsOwn, kTakesTheOneJustMade };
AnotherRun another;

// Another run's open of make.bat, with what it writes there, and its lock.
void TakeAsAnotherRun(std::string_view bytes) {
  const int its = ::open("make.bat", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::write(its, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fcntl(its, F_OFD_SETLK, &whole) != 0)
    _exit(127);
}

int LockAfterAnotherRun(int fd, int command, struct flock* lock) {
  static bool acted = false;
  if (!std::exchange(acted, true)) {
    if (another == AnotherRun::kDeletesIt || another == AnotherRun::kDeletesItAndTakesItsOwn)
      ::unlink("make.bat");
    if (another != AnotherRun::kDeletesIt)
      TakeAsAnotherRun(another == AnotherRun::kDeletesItAndTakesItsOwn ? "its own\r\n" : "");
  }
  return ::fcntl(fd, command, lock);
}

TEST_F(SystemCallFaultTest, AnotherRunJustBeforeTheLock) {
  const std::string inUse = kBanner + Report("Permission denied");
  const struct {
    AnotherRun what;
    const char* before;  // make.bat at the start, if there is one
    std::string output;
    int exitStatus;
    const char* after;  // make.bat at the end, if there is one
  } cases[] = {
      {AnotherRun::kDeletesIt, "stale\r\n", kBanner, 0, nullptr},
      {AnotherRun::kTakesIt, "stale\r\n", inUse, 255, "stale\r\n"},
      {AnotherRun::kDeletesItAndTakesItsOwn, "stale\r\n", inUse, 255, "its own\r\n"},
      {AnotherRun::kTakesTheOneJustMade, nullptr, inUse, 255, ""},
  };
  directory_.Write("proj.mak", "file=a.c\r\n");
  for (const auto& c : cases) {
    if (c.before != nullptr) directory_.Write("make.bat", c.before);
    another = c.what;
    const RunResult result = RunIn("proj.mak", [] {
      setenv("COMSPEC", "/bin/true", 1);
      return SystemCallOverride(&SystemCalls::fcntlLock, LockAfterAnotherRun);
    });
    const int what = static_cast<int>(c.what);
    EXPECT_EQ(result.output, c.output) << what;
    EXPECT_EQ(result.exitStatus, c.exitStatus) << what;
    EXPECT_EQ(std::filesystem::exists(root_ / "make.bat"), c.after != nullptr) << what;
    if (c.after != nullptr) {
      EXPECT_EQ(directory_.Read("make.bat"), c.after) << what;
    }
    std::filesystem::remove(root_ / "make.bat");
  }
}

// Another run makes and takes make.bat between this run's look for it and
// its create: the create finds it there, and goes over it only with the lock.
TEST_F(SystemCallFaultTest, AnotherRunMakesMakeBatJustBeforeTheCreate) {
  directory_.Write("proj.mak", "file=a.c\r\n");
  const RunResult result = RunIn("proj.mak", [] {
    setenv("COMSPEC", "/bin/true", 1);
    return SystemCallOverride(
        &SystemCalls::openat, +[](int directory, const char* path, int flags, mode_t mode) {
          if ((flags & O_EXCL) != 0) TakeAsAnotherRun("its own\r\n");
          return ::openat(directory, path, flags, mode);
        });
  });
  EXPECT_EQ(result.output, kBanner + Report("Permission denied"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(directory_.Read("make.bat"), "its own\r\n");
}

// Another process makes a twin of make.bat just after this run's create:
// the open that follows looks at the directory again and refuses make.bat,
// as it refuses one found in two spellings, and nothing runs.
TEST_F(SystemCallFaultTest, TwinOfMakeBatMadeJustAfterTheCreate) {
  directory_.Write("proj.mak", "file=a.c\r\n");
  const RunResult result = RunIn("proj.mak", [] {
    setenv("COMSPEC", "/bin/true", 1);
    return SystemCallOverride(
        &SystemCalls::openat, +[](int directory, const char* path, int flags, mode_t mode) {
          const int fd = ::openat(directory, path, flags, mode);
          if ((flags & O_EXCL) != 0) std::ofstream("MAKE.BAT") << "twin\r\n";
          return fd;
        });
  });
  EXPECT_EQ(result.output, kBanner + Report("Path/File access error"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(directory_.Read("make.bat"), "");
  EXPECT_EQ(directory_.Read("MAKE.BAT"), "twin\r\n");
}

// The shell's start failing in the parent (no process) or in the child (its
// exec): a failure DOS's EXEC would give, make.bat left as after any.
TEST_F(SystemCallFaultTest, ShellThatCannotStart) {
#if defined(TALVEX_UNDER_QEMU_USER)
  GTEST_SKIP() << "qemu-user makes a CLONE_VM child a copy: its exec's error never reaches the parent";
#endif
  static int injected;
  static bool inTheChild;
  struct Case {
    bool inTheChild;
    int error;
    const char* message;
  };
  const Case cases[] = {{false, ENOMEM, "Out of memory"},
                        {false, EAGAIN, "Out of memory"},
                        {true, ENOMEM, "Out of memory"},
                        {true, EACCES, "Illegal function call"},
                        {true, ENOEXEC, "Illegal function call"}};
  struct Faults {
    SystemCallOverride<decltype(SystemCalls::clone)> clone;
    SystemCallOverride<decltype(SystemCalls::execve)> execve;
  };
  directory_.Write("proj.mak", "file=a.c\r\n");
  for (const Case& failure : cases) {
    injected = failure.error;
    inTheChild = failure.inTheChild;
    const RunResult result = RunIn("proj.mak", [] {
      setenv("COMSPEC", "/bin/true", 1);
      return Faults{SystemCallOverride(
                        &SystemCalls::clone,
                        +[](int (*start)(void*), void* stack, int flags, void* argument) {
                          if (inTheChild) return ::clone(start, stack, flags, argument);
                          errno = injected;
                          return -1;
                        }),
                    SystemCallOverride(
                        &SystemCalls::execve, +[](const char*, char* const*, char* const*) {
                          errno = injected;
                          return -1;
                        })};
    });
    const std::string label = std::to_string(failure.error) + (failure.inTheChild ? " in the child" : "");
    EXPECT_EQ(result.output, kBanner + Report(failure.message)) << label;
    EXPECT_EQ(result.exitStatus, 255) << label;
    EXPECT_TRUE(std::filesystem::exists(root_ / "make.bat")) << label;
    std::filesystem::remove(root_ / "make.bat");
  }
}

}  // namespace
}  // namespace talvex::testing
