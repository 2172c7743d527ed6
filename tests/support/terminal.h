// A shell line run on a pseudo-terminal, for the key prompt.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/talvex_process.h"

namespace talvex::testing {

inline const char kPrompt[] = "Press any key to return to system";

// Runs a shell line on a pseudo-terminal with TALVEX naming the binary;
// a raw terminal passes its bytes unchanged.
class Terminal {
 public:
  enum class Mode { kRaw, kAsATerminalStarts };
  enum class Opened { kBlocking, kNonBlocking };

  Terminal(const std::string& line, const fs::path& directory, Mode mode = Mode::kRaw,
           Opened opened = Opened::kBlocking) {
    termios raw{};
    cfmakeraw(&raw);
    child_ = forkpty(&master_, nullptr, mode == Mode::kRaw ? &raw : nullptr, nullptr);
    if (child_ == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      if (opened == Opened::kNonBlocking)
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
      setenv("TALVEX", TALVEX_BINARY, 1);
      execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads until the text has appeared or the time is up.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  // Waits until a process of the terminal other than the shell sleeps in
  // poll, as TALVEX does in its key wait once it has thrown away the keys
  // typed before: a key typed from then on is the one it takes.
  bool WaitForKeyWait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return WaitUntilAProcessSleepsIn("do_sys_poll", limit);
  }
  // Waits until a process of the terminal other than the shell sleeps in
  // the pause before the key wait.
  bool WaitForPause(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return WaitUntilAProcessSleepsIn("hrtimer_nanosleep", limit);
  }
  // Types the keys again and again until the text has appeared, for a
  // wait whose start cannot be seen (under Wine): a key typed before it is
  // thrown away.
  bool TypeUntil(const std::string& keys, const std::string& text,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do Type(keys);
    while (!WaitFor(text, std::chrono::milliseconds(200)) && std::chrono::steady_clock::now() < end);
    return output_.find(text) != std::string::npos;
  }
  // The shell's exit status; reads what is left first.
  int Finish() {
    while (ReadSome(10000)) {
    }
    int status;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool StillRunning() { return waitpid(child_, nullptr, WNOHANG) == 0; }
  const std::string& output() const { return output_; }

 private:
  bool ReadSome(int milliseconds) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return false;
    char buffer[512];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  bool WaitUntilAProcessSleepsIn(const std::string& kernelFunction, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!AProcessSleepsIn(kernelFunction)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  bool AProcessSleepsIn(const std::string& kernelFunction) const {
    std::error_code ignored;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", ignored)) {
      const std::string pid = process.path().filename();
      if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(child_)) continue;
      const std::string line = ProcessFile(process.path() / "stat");
      // After the name in parentheses: state, parent, group, session.
      std::istringstream fields(line.substr(std::min(line.rfind(')') + 1, line.size())));
      char state;
      pid_t parent, group, session = -1;
      fields >> state >> parent >> group >> session;
      if (session != child_) continue;
      if (ProcessFile(process.path() / "wchan") == kernelFunction) return true;
    }
    return false;
  }

  // What a file of /proc holds, or nothing once its process has gone: a
  // stream would throw on the read's ESRCH.
  static std::string ProcessFile(const fs::path& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[512];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(count));
    close(fd);
    return text;
  }

  int master_ = -1;
  pid_t child_ = -1;
  std::string output_;
};

}  // namespace talvex::testing
