// Whole runs with the Nth system call failing, for every N of a clean run
// and a few errors each: every run ends with a report the program knows or
// as the clean run ends, never by a signal or not at all, and touches
// nothing but make.bat.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "platform/linux/linux_dos.h"
#include "platform/linux/system_calls.h"
#include "tests/support/expected_output.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

using linux_host::sys::SystemCalls;

// What the child of one case does: which call fails, how, and whether it
// writes down every call it makes.
struct Plan {
  int failAt = 0;  // 0: none fails
  int error = 0;
  int traceFd = -1;        // where the calls are written down, or none
  int count = 0;           // the calls made so far
  off_t consoleBytes = 0;  // written to the console so far
};
Plan plan;

// One call of the clean run, as the child writes it down.
struct Traced {
  char call[16];
  char path[16];     // the name a call on a name was given
  int fd;            // for a write
  off_t offset;      // where a write to the console starts
  std::size_t size;  // and how much it gives
};

// A call that really fails gives its failure the way the call does.
template <class Result>
Result FailureOf(std::string_view call) {
  if constexpr (std::is_same_v<Result, sighandler_t>) {
    return SIG_ERR;
  } else if constexpr (std::is_pointer_v<Result>) {
    return nullptr;
  } else {
    if (call == "isatty") return 0;
    return static_cast<Result>(-1);
  }
}

// One for each entry of the table, `Entry`.
template <auto Entry, class Call>
struct Counted;

// Every entry counted, the planned one failing. A close and a wait fail
// only after they have done their work, as Linux's do: the descriptor is
// gone, the child has ended.
template <auto Entry, class Result, class... Arguments>
struct Counted<Entry, Result (*)(Arguments...)> {
  static inline Result (*real)(Arguments...) = nullptr;
  static inline const char* name = nullptr;

  static Result Call(Arguments... arguments) {
    const int index = ++plan.count;
    if (plan.traceFd >= 0) Trace(arguments...);
    if (index != plan.failAt) return real(arguments...);
    const std::string_view call = name;
    if (call == "close" || call == "waitpid") real(arguments...);
    errno = plan.error;
    return FailureOf<Result>(call);
  }

  static void Trace(Arguments... arguments) {
    Traced traced{};
    std::strncpy(traced.call, name, sizeof traced.call - 1);
    const std::tuple all{arguments...};
    if constexpr (std::is_same_v<decltype(all), const std::tuple<int, const void*, std::size_t>>) {
      traced.fd = std::get<0>(all);
      traced.size = std::get<2>(all);
      // A terminal has no offset: what went to it before counts instead.
      traced.offset = ::lseek(traced.fd, 0, SEEK_CUR);
      if (traced.offset < 0) traced.offset = plan.consoleBytes;
      if (traced.fd == STDOUT_FILENO) plan.consoleBytes += static_cast<off_t>(traced.size);
    }
    if constexpr (sizeof...(Arguments) >= 2) {
      if constexpr (std::is_same_v<std::tuple_element_t<1, std::tuple<Arguments...>>, const char*>)
        std::strncpy(traced.path, std::get<1>(all), sizeof traced.path - 1);
    }
    [[maybe_unused]] const ssize_t written = ::write(plan.traceFd, &traced, sizeof traced);
  }
};

template <auto Entry>
void Count(const char* name) {
  using Wrapped = Counted<Entry, std::remove_reference_t<decltype(linux_host::sys::calls.*Entry)>>;
  Wrapped::name = name;
  Wrapped::real = linux_host::sys::calls.*Entry;
  linux_host::sys::calls.*Entry = &Wrapped::Call;
}

// A call added to the table is swept once it is counted here too.
static_assert(sizeof(SystemCalls) == 31 * sizeof(void (*)()), "every entry of the table is counted");

void CountEveryCall() {
  Count<&SystemCalls::openat>("openat");
  Count<&SystemCalls::close>("close");
  Count<&SystemCalls::read>("read");
  Count<&SystemCalls::write>("write");
  Count<&SystemCalls::lseek>("lseek");
  Count<&SystemCalls::ftruncate>("ftruncate");
  Count<&SystemCalls::fcntl>("fcntl");
  Count<&SystemCalls::fcntlLock>("fcntlLock");
  Count<&SystemCalls::fstat>("fstat");
  Count<&SystemCalls::fstatat>("fstatat");
  Count<&SystemCalls::statx>("statx");
  Count<&SystemCalls::unlinkat>("unlinkat");
  Count<&SystemCalls::getdents64>("getdents64");
  Count<&SystemCalls::getcwd>("getcwd");
  Count<&SystemCalls::getxattr>("getxattr");
  Count<&SystemCalls::getxattrat>("getxattrat");
  Count<&SystemCalls::fgetxattr>("fgetxattr");
  Count<&SystemCalls::clone>("clone");
  Count<&SystemCalls::execve>("execve");
  Count<&SystemCalls::waitid>("waitid");
  Count<&SystemCalls::waitpid>("waitpid");
  Count<&SystemCalls::kill>("kill");
  Count<&SystemCalls::sigprocmask>("sigprocmask");
  Count<&SystemCalls::sigaction>("sigaction");
  Count<&SystemCalls::signal>("signal");
  Count<&SystemCalls::raise>("raise");
  Count<&SystemCalls::isatty>("isatty");
  Count<&SystemCalls::tcgetattr>("tcgetattr");
  Count<&SystemCalls::tcsetattr>("tcsetattr");
  Count<&SystemCalls::tcflush>("tcflush");
  Count<&SystemCalls::poll>("poll");
}

constexpr int kErrors[] = {EIO, ENOMEM, EINTR, EMFILE, ENOSPC, EACCES};
// Calls that report a failure with errno alone, and the start of a
// process, never give EINTR.
const std::set<std::string> kNeverInterrupted = {"getcwd", "signal", "raise", "isatty", "clone", "execve"};
// Calls whose failure changes only what a signal would do, and the waits:
// the run is the clean one. A wait fails only when the child has gone
// already (SIGCHLD ignored), as ECHILD; the one without reaping is followed
// by the one that reaps.
const std::set<std::string> kWithoutVisibleEffect = {"signal", "raise", "waitid", "waitpid"};

// The reports each error may end a run with: its own DOS error's message
// at each step, "Device unavailable" for a current directory that cannot
// be reported, "Out of string space" for no memory where the program
// allocates, "Permission denied" for a lock another run holds (EACCES).
// A disk error is never taken for another failure.
const std::map<int, std::set<std::string>> kReports = {
    {EIO, {"Device I/O error", "Device unavailable"}},
    {ENOSPC, {"Device fault", "Disk full", "Too many files", "Device unavailable"}},
    {EMFILE,
     {"Too many files", "Path/File access error", "File not found", "Illegal function call",
      "Device unavailable"}},
    {ENOMEM,
     {"File not found", "Path/File access error", "Out of memory", "Out of string space",
      "Device unavailable"}},
    {EACCES,
     {"Path/File access error", "File not found", "Illegal function call", "Permission denied",
      "Device unavailable"}},
};
constexpr std::string_view kBadCommand = "Bad command or file name\r\n";

std::string BytesOf(const fs::path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return bytes.str();
}

// Every entry below a directory with its kind, permissions and bytes.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = entry.symlink_status();
    std::ostringstream what;
    what << static_cast<int>(status.type()) << ' ' << static_cast<int>(status.permissions()) << ' ';
    if (status.type() == fs::file_type::regular) what << BytesOf(entry.path());
    tree[fs::relative(entry.path(), root).string()] = what.str();
  }
  return tree;
}

struct Outcome {
  int exitStatus = -1;  // -1: ended by a signal, -2: did not end
  std::string console;
  std::map<std::string, std::string> tree;
  std::optional<std::string> makeBat;
  termios terminalMode{};  // on a terminal, as the run left it
};

// What a run is given: the makefile's name, the shell, the console.
struct Shape {
  const char* argument = "proj.mak";
  bool withShell = false;
  bool onTerminal = false;
};

// What the program says of a makefile it does not find.
std::string NotFound(const Shape& shape) {
  std::string name = shape.argument;
  std::transform(name.begin(), name.end(), name.begin(), [](char c) { return std::toupper(c); });
  return "\"" + name + "\" does not exist";
}

// An outcome on one line.
std::string Describe(const Outcome& outcome) {
  std::string text = "status " + std::to_string(outcome.exitStatus) + ", console \"";
  for (const char c : outcome.console) text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  text += '"';
  if (outcome.makeBat) text += ", make.bat left";
  return text;
}

// The run's directory, the shell and the records share a directory of
// their own, so each lookup lists the same entries in every run.
class SystemCallSweepTest : public ::testing::Test {
 protected:
  SystemCallSweepTest() : previous_(fs::current_path()) {}
  ~SystemCallSweepTest() override { fs::current_path(previous_); }

  // The run's directory, named `tree`, with the makefile the shape names
  // and the compiler the built-in interpreter finds there, and make.bat
  // when `oldMakeBat` is given; the shell beside it.
  void Arrange(const Shape& shape, const std::string& tree, std::optional<std::string> oldMakeBat = {}) {
    root_ = base_ / tree;
    old_ = std::move(oldMakeBat);
    if (old_) base_.Write(tree + "/make.bat", *old_);
    std::string makefile = shape.argument;
    std::replace(makefile.begin(), makefile.end(), '\\', '/');
    base_.Write(tree + "/" + makefile, "file=a.c\r\n");
    base_.Write(tree + "/rc", "#!/bin/sh\nprintf '[%s]' \"$@\"\nprintf '\\n'\n", fs::perms::owner_all);
    base_.Write("bin/shell", "#!/bin/sh\nprintf '[%s]' \"$@\"\nprintf '\\n'\ncat make.bat\n",
                fs::perms::owner_all);
    fs::create_directory(base_ / "records");
    fs::current_path(root_);
  }

  // The whole run as main runs it on `argument`, in a child of its own
  // process group, given a few seconds: a run that takes longer hangs. Its
  // console is a file, or a terminal that is also its standard input and
  // types a key every tenth of a second (more than the time a key's bytes
  // take to arrive).
  Outcome Run(const Shape& shape, int failAt, int error, bool traced) {
    int terminal = -1, terminalsOtherSide = -1;
    // Lines as a terminal starts, but no echo and no output processing:
    // the bytes shown are the bytes written.
    termios lines{};
    cfmakeraw(&lines);
    lines.c_lflag |= ICANON;
    if (shape.onTerminal && openpty(&terminal, &terminalsOtherSide, nullptr, &lines, nullptr) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return {};
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      const int console = shape.onTerminal ? terminalsOtherSide
                                           : ::open(Console().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      const int input = shape.onTerminal ? terminalsOtherSide : ::open("/dev/null", O_RDONLY);
      if (console < 0 || input < 0 || dup2(console, STDOUT_FILENO) < 0 || dup2(input, STDIN_FILENO) < 0)
        _exit(127);
      if (shape.withShell)
        setenv("COMSPEC", (base_ / "bin/shell").c_str(), 1);
      else
        unsetenv("COMSPEC");
      plan = {.failAt = failAt,
              .error = error,
              .traceFd = traced ? ::open(TraceFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666) : -1};
      CountEveryCall();
      char* argv[] = {const_cast<char*>("talvex"), const_cast<char*>(shape.argument), nullptr};
      linux_host::LinuxDos dos(2, argv);
      ProgramEnd end(dos);
      Program program{dos, end};
      RunBuildDriver(program);
    }
    Outcome outcome;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    auto keyTyped = start;
    while (waitpid(child, &status, WNOHANG) == 0) {
      const auto now = std::chrono::steady_clock::now();
      if (now - start > std::chrono::seconds(10)) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
        status = -1;
        break;
      }
      if (terminal >= 0 && now - keyTyped > std::chrono::milliseconds(100)) {
        keyTyped = now;
        [[maybe_unused]] const ssize_t typed = ::write(terminal, "k", 1);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    outcome.exitStatus = status == -1 ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (terminal >= 0) {
      outcome.console = WithoutErrorLocation(ShownOn(terminal));
      tcgetattr(terminalsOtherSide, &outcome.terminalMode);
      ::close(terminal);
      ::close(terminalsOtherSide);
    } else {
      outcome.console = WithoutErrorLocation(BytesOf(Console()));
    }
    outcome.tree = TreeOf(root_);
    if (outcome.tree.erase("make.bat") == 1) {
      outcome.makeBat = BytesOf(root_ / "make.bat");
      fs::remove(root_ / "make.bat");
    }
    if (old_) base_.Write(fs::relative(root_ / "make.bat", base_.path()).string(), *old_);
    return outcome;
  }

  // What the run wrote to the terminal; the keys typed never show, as it
  // echoes nothing.
  static std::string ShownOn(int terminal) {
    std::string shown;
    pollfd ready{terminal, POLLIN, 0};
    char block[512];
    ssize_t count;
    while (poll(&ready, 1, 0) > 0 && (count = ::read(terminal, block, sizeof block)) > 0)
      shown.append(block, static_cast<std::size_t>(count));
    return shown;
  }

  std::vector<Traced> CleanTrace() const {
    std::vector<Traced> trace;
    std::ifstream file(TraceFile(), std::ios::binary);
    Traced traced;
    while (file.read(reinterpret_cast<char*>(&traced), sizeof traced)) trace.push_back(traced);
    return trace;
  }

  // Why an outcome is not one the run may have, or nothing.
  std::string Fault(const Outcome& clean, const Outcome& outcome, const std::vector<Traced>& trace, int n,
                    int error, const Shape& shape) const {
    if (outcome.exitStatus == -2) return "hangs";
    if (outcome.exitStatus == -1) return "ends by a signal";
    const Traced& failed = trace[n - 1];
    if (outcome.tree != clean.tree) return "touches another file";
    // The terminal is left as it was, unless the call that puts it back
    // is the one that fails.
    if (std::memcmp(&outcome.terminalMode, &clean.terminalMode, sizeof(termios)) != 0 &&
        std::string_view(failed.call) != "tcsetattr")
      return "leaves the terminal changed";
    const bool makeBatAsClean = outcome.makeBat == clean.makeBat;
    const std::string_view call = failed.call;
    const bool asClean = outcome.exitStatus == clean.exitStatus && outcome.console == clean.console;
    if (error == EINTR || kWithoutVisibleEffect.contains(std::string(call)))
      return asClean && makeBatAsClean ? "" : "differs from the clean run";
    // A console that takes nothing loses that text, as on DOS.
    if (call == "write" && failed.fd == STDOUT_FILENO) {
      std::string lost = clean.console;
      lost.erase(static_cast<std::size_t>(failed.offset), failed.size);
      return outcome.exitStatus == clean.exitStatus && outcome.console == lost && makeBatAsClean
                 ? ""
                 : "differs from the clean run but for the lost text";
    }
    if (asClean && makeBatAsClean) return "";
    const std::string& console = outcome.console;
    if (outcome.exitStatus == 0 && !shape.withShell && console.ends_with(kBadCommand) &&
        clean.console.starts_with(console.substr(0, console.size() - kBadCommand.size())))
      return makeBatAsClean ? "" : "leaves make.bat";
    // A search that fails but for a disk error finds nothing, as DOS's.
    if (outcome.exitStatus == 0 && console == NotFound(shape) && (error == ENOMEM || error == EACCES))
      return outcome.makeBat == old_ ? "" : "changes make.bat";
    if (outcome.exitStatus != 255) return "ends normally otherwise than the clean run";
    const std::size_t reportStart = console.rfind("\r\n", console.size() - 3);
    const std::size_t messageEnd = console.find(" in module TALVEX   at address SSSS:OOOO\r\n");
    if (reportStart == std::string::npos || messageEnd == std::string::npos ||
        !clean.console.starts_with(console.substr(0, reportStart)) ||
        console.substr(0, reportStart) +
                Report(console.substr(reportStart + 2, messageEnd - reportStart - 2)) !=
            console ||
        !kReports.at(error).contains(console.substr(reportStart + 2, messageEnd - reportStart - 2)))
      return "no report of this error's messages after the clean run's output";
    // make.bat is as it was until its open for writing, gone after its
    // delete, and between the two as it was or no more than the line.
    const std::optional<std::string>& left = outcome.makeBat;
    if (n < opened_) return left == old_ ? "" : "changes make.bat before its open";
    if (n > deleted_) return left ? "leaves make.bat after its delete" : "";
    if (left ? left != old_ && !line_.starts_with(*left) : old_.has_value())
      return "leaves make.bat with bytes not of the line";
    return "";
  }

  // A whole compile, in a tree that DOS shows as `shownAs` in the current
  // directory's DOS form.
  void SweepCompile(const Shape& shape, const std::string& tree, const std::string& shownAs,
                    std::optional<std::string> oldMakeBat = {}) {
#if defined(TALVEX_UNDER_QEMU_USER)
    GTEST_SKIP() << "qemu-user makes a CLONE_VM child a copy: its calls never reach the parent's count";
#endif
    Arrange(shape, tree, std::move(oldMakeBat));
    const Outcome clean = Run(shape, 0, 0, true);
    const std::vector<Traced> trace = CleanTrace();
    ASSERT_EQ(clean.exitStatus, 0);
    const std::string here = base_.DosPath() + "\\" + shownAs;
    line_ = here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n";
    ASSERT_EQ(clean.console,
              std::string(kBanner) +
                  (shape.withShell ? "[/C][make.bat]\n" + line_ : "[-L" + here + "][-I" + here + "][a.c]\n"));
    ASSERT_FALSE(clean.makeBat);
    FindMakeBatsLife(trace);
    EXPECT_EQ(Faults(shape, clean, trace, 1, kErrors), "") << trace.size() << " calls swept";
  }

  // Each call from the `first` on failing with each error in turn.
  std::string Faults(const Shape& shape, const Outcome& clean, const std::vector<Traced>& trace, int first,
                     std::span<const int> errors) {
    std::string faults;
    for (int n = first; n <= static_cast<int>(trace.size()); ++n) {
      for (const int error : errors) {
        const std::string call = trace[n - 1].call;
        if (error == EINTR && kNeverInterrupted.contains(call)) continue;
        const int planned = call == "waitpid" && error != EINTR ? ECHILD : error;
        const Outcome outcome = Run(shape, n, planned, false);
        const std::string fault = Fault(clean, outcome, trace, n, planned, shape);
        if (!fault.empty())
          faults += "call " + std::to_string(n) + " (" + call + ") failing with " + strerrorname_np(planned) +
                    ": " + fault + ": " + Describe(outcome) + "\n";
      }
    }
    return faults;
  }

  // The calls between which make.bat is the run's: its open for writing
  // and its delete.
  void FindMakeBatsLife(const std::vector<Traced>& trace) {
    opened_ = deleted_ = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
      const std::string_view call = trace[i].call;
      const bool onMakeBat = std::string_view(trace[i].path) == "make.bat";
      if (call == "openat" && onMakeBat && opened_ == 0) opened_ = static_cast<int>(i + 1);
      if (call == "unlinkat" && onMakeBat) deleted_ = static_cast<int>(i + 1);
    }
  }

  std::string Console() const { return (base_ / "records/console").string(); }
  std::string TraceFile() const { return (base_ / "records/trace").string(); }

  const TempDir base_{"talvex-sweep-"};
  fs::path root_;
  const fs::path previous_;
  std::string line_;
  std::optional<std::string> old_;  // make.bat before the run
  int opened_ = 0;
  int deleted_ = 0;
};

TEST_F(SystemCallSweepTest, EveryCallFailingWithTheStandInShell) {
  SweepCompile({.withShell = true}, "tree", "tree");
}

TEST_F(SystemCallSweepTest, EveryCallFailingWithTheBuiltInInterpreter) {
  SweepCompile({.withShell = false}, "tree", "tree");
}

// make.bat there before the run, longer than the line: opened and cut,
// not created.
TEST_F(SystemCallSweepTest, EveryCallFailingOverAnOldMakeBat) {
  SweepCompile({.withShell = true}, "tree", "tree", std::string(300, 'o') + "\r\n");
}

// The makefile in a directory below the current one, looked up part by
// part.
TEST_F(SystemCallSweepTest, EveryCallFailingForAMakefileInASubdirectory) {
  SweepCompile({.argument = "sub\\proj.mak", .withShell = true}, "tree", "tree");
}

// The current directory shown by its short name, which is checked to lead
// back to it before make.bat is written.
TEST_F(SystemCallSweepTest, EveryCallFailingInADirectoryShownByItsShortName) {
  SweepCompile({.withShell = true}, "my project", "MY_P~A20");
}

// The key prompt after a report on the terminal: the calls from the first
// on the terminal on, each failing as a terminal fails (the rest of the
// run is swept above). The run ends as the clean one, the terminal as it
// was.
TEST_F(SystemCallSweepTest, EveryCallOfTheKeyPromptFailing) {
  const Shape shape{.argument = "*.mak", .onTerminal = true};
  Arrange({}, "tree");
  const Outcome clean = Run(shape, 0, 0, true);
  const std::vector<Traced> trace = CleanTrace();
  ASSERT_EQ(clean.exitStatus, 255);
  ASSERT_EQ(clean.console, Report("Bad file name") + "\r\nPress any key to return to system\r\n");
  const auto firstOnTheTerminal = std::find_if(trace.begin(), trace.end(), [](const Traced& traced) {
    return std::string_view(traced.call) == "tcgetattr";
  });
  ASSERT_NE(firstOnTheTerminal, trace.end());
  constexpr int kTerminalErrors[] = {EIO, EINTR};
  EXPECT_EQ(
      Faults(shape, clean, trace, static_cast<int>(firstOnTheTerminal - trace.begin()) + 1, kTerminalErrors),
      "")
      << trace.size() - static_cast<std::size_t>(firstOnTheTerminal - trace.begin()) << " calls swept";
}

}  // namespace
}  // namespace talvex::testing
