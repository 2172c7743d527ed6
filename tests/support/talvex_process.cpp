/*
 * Starts a command in a forked child whose standard output is a pipe, collects what it writes
 * until the pipe closes, then turns its end into one number. The child sets up signals,
 * descriptors, directory and limits itself, between fork and exec, so the test process keeps its
 * own. RunTalvex only puts the binary, and a launcher if one is built in, in front of the
 * arguments.
 */
#include "tests/support/talvex_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace talvex::testing {
namespace {

// A run that hangs is ended by SIGALRM after this long, so that the case
// fails instead of stalling the suite.
constexpr unsigned kWatchdogSeconds = 120;

}  // namespace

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
  // The environment is built from scratch, so variables of the test process do not leak into the
  // run.
  std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
#if defined(TALVEX_LAUNCHER)
  // Under Wine, in the prefix the suite was started with.
  for (const char* name : {"WINEPREFIX", "HOME"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  environment.push_back("WINEDEBUG=-all");
#endif
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  // Closed before the fork, so no process holds the read end and the first write meets a broken
  // pipe.
  if (surroundings.outputReaderGone) close(output[0]);
  const pid_t child = fork();
  if (child == 0) {
    // An ignored signal stays ignored across exec, whereas a handler would be reset.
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
    if (surroundings.processLimit) {
      const rlimit limit{*surroundings.processLimit, *surroundings.processLimit};
      setrlimit(RLIMIT_NPROC, &limit);
      // Root is exempt from the process limit, so the child drops to another user. The group goes
      // first, because after setuid it would lack the right to change it.
      if (geteuid() == 0 && (setgid(kOwnUser) != 0 || setuid(kOwnUser) != 0)) _exit(126);
    }
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A pending alarm survives exec, so it also covers the command itself.
    alarm(kWatchdogSeconds);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held this write end, the read loop would never see the end of the output.
  close(output[1]);
  RunResult result;
  if (!surroundings.outputReaderGone) {
    char buffer[4096];
    ssize_t count;
    // The output is drained before waitpid, since a child blocked on a full pipe would not exit.
    while ((count = read(output[0], buffer, sizeof buffer)) > 0)
      result.output.append(buffer, static_cast<std::size_t>(count));
    close(output[0]);
  }
  int status;
  waitpid(child, &status, 0);
  // Exit statuses stop at 255, so 1000 and up are signals: the watchdog's SIGALRM, 14 on Linux,
  // gives 1014.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return result;
}

void InstallFixture(const std::string& fixture, const fs::path& destination) {
  fs::copy_file(fs::path(TALVEX_FIXTURES) / fixture, destination, fs::copy_options::overwrite_existing);
  // Sets mode 0744 whatever the fixture's own mode is, so its owner can run it.
  fs::permissions(destination, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

}  // namespace talvex::testing
