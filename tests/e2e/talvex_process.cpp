/*
 * Makes scratch directories for the end-to-end tests and runs a program as a child process to
 * capture its output and status. RunTalvex puts the binary, behind a launcher where one is
 * compiled in, before the caller's arguments and passes them to RunProcess. There the child sets
 * up its descriptors, directory and limits before it becomes the command, while the parent drains
 * the pipe and then collects the status. The child's environment is built afresh, not inherited
 * from the test.
 */
#include "tests/e2e/talvex_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace talvex::testing {
namespace {

// A run that hangs is ended by SIGALRM after this long, so that the case
// fails instead of stalling the suite.
constexpr unsigned kWatchdogSeconds = 120;

}  // namespace

TempDir::TempDir() {
  char pattern[] = "/tmp/tvXXXXXX";  // an 8.3 name, which every host shows as it is
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Deleting an entry needs write and search rights on its directory. Each entry gets its owner
  // rights back before the iterator steps into it, so a directory a test locked can still be
  // walked and emptied.
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes, fs::perms perms) const {
  fs::create_directories((path_ / name).parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes are written before the
  // permissions below can make the file read-only. Passing perms::none leaves the mode the file
  // was created with.
  std::ofstream(path_ / name, std::ios::binary) << bytes;
  if (perms != fs::perms::none) fs::permissions(path_ / name, perms);
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream file(path_ / name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string TempDir::DosPath() const {
  std::string path = "Z:" + path_.string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

RunResult RunTalvex(const RunOptions& options, const Surroundings& surroundings) {
  std::vector<std::string> arguments{TALVEX_BINARY};
#if defined(TALVEX_LAUNCHER)
  arguments.insert(arguments.begin(), TALVEX_LAUNCHER);
#endif
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  return RunProcess(arguments, options, surroundings);
}

RunResult RunProcess(const std::vector<std::string>& command, const RunOptions& options,
                     const Surroundings& surroundings) {
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> arguments = command;
  std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
#if defined(TALVEX_LAUNCHER)
  // Under Wine, in the prefix the suite was started with.
  for (const char* name : {"WINEPREFIX", "HOME"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  environment.push_back("WINEDEBUG=-all");
#endif
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  // Closed before the fork, so that neither process holds a read end and the child's writes meet a
  // broken pipe.
  if (surroundings.outputReaderGone) close(output[0]);
  const pid_t child = fork();
  if (child == 0) {
    // An ignored signal stays ignored across exec, so the new program starts with it so.
    for (int signalNumber : surroundings.ignoredSignals) signal(signalNumber, SIG_IGN);
    dup2(output[1], STDOUT_FILENO);
    if (!surroundings.outputReaderGone) close(output[0]);
    close(output[1]);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    close(devNull);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    if (options.fileSizeLimit) {
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (surroundings.addressSpaceLimit) {
      // The loader says so on standard error when the limit leaves it no room.
      const int noOutput = open("/dev/null", O_WRONLY);
      dup2(noOutput, STDERR_FILENO);
      close(noOutput);
      const rlimit limit{*surroundings.addressSpaceLimit, *surroundings.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A pending alarm survives exec and ends the program itself; a run that hangs then reports
    // 1000 + 14 = 1014.
    alarm(kWatchdogSeconds);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent must drop its write end, or the read loop would never see end of file.
  close(output[1]);
  RunResult result;
  if (!surroundings.outputReaderGone) {
    char buffer[4096];
    ssize_t count;
    // Read to the end before waiting: a child that fills the pipe blocks until it is drained, and
    // waiting first would deadlock.
    while ((count = read(output[0], buffer, sizeof buffer)) > 0)
      result.output.append(buffer, static_cast<std::size_t>(count));
    close(output[0]);
  }
  int status;
  waitpid(child, &status, 0);
  // Signals are kept apart from exit codes, which stop at 255: exit 255 gives 255, death by
  // SIGABRT (6) gives 1006.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return result;
}

void InstallFixture(const std::string& fixture, const fs::path& destination) {
  fs::copy_file(fs::path(TALVEX_FIXTURES) / fixture, destination, fs::copy_options::overwrite_existing);
  fs::permissions(destination, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace talvex::testing
