#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "platform/posix/posix_dos.h"
#include "tests/support/expected_output.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/system_call_override.h"
#include "tests/support/talvex_process.h"

namespace talvex::testing {
namespace {

using posix::sys::SystemCalls;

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
      posix::PosixDos dos(2, argv);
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

}  // namespace
}  // namespace talvex::testing
