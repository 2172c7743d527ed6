// The fatal report's key prompt, on a real pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/talvex_process.h"

namespace talvex::e2e {
namespace {

using namespace std::chrono_literals;

const char kPrompt[] = "Press any key to return to system";

// Runs a shell line on a pseudo-terminal with TALVEX naming the binary;
// the terminal is raw so its bytes pass unchanged.
class Terminal {
 public:
  enum class Opened { kBlocking, kNonBlocking };

  Terminal(const std::string& line, const fs::path& directory, Opened opened = Opened::kBlocking) {
    termios mode{};
    cfmakeraw(&mode);
    child_ = forkpty(&master_, nullptr, &mode, nullptr);
    if (child_ == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      if (opened == Opened::kNonBlocking) fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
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

  void Type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // Reads until the text has appeared or the time is up.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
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

  int master_ = -1;
  pid_t child_ = -1;
  std::string output_;
};

class KeyPromptTest : public ::testing::Test {
 protected:
  KeyPromptTest() { dir.Write("A.MAK", "file=a.c\r\n"); }
  TempDir dir;
};

TEST_F(KeyPromptTest, WaitsForOneKeyAndSwallowsAllOfIt) {
  // After talvex, whatever is left of the key would reach the next reader.
  Terminal terminal(
      "\"$TALVEX\" '*.MAK'; status=$?; stty min 0 time 5;"
      " left=$(dd bs=64 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n'); echo \"status=$status left=[$left]\"",
      dir.path());
  terminal.Type("early");
  ASSERT_TRUE(terminal.WaitFor(kPrompt)) << terminal.output();
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(terminal.StillRunning()) << "a key typed before the prompt ended the wait";
  terminal.Type("\x1b[11~");  // F1
  ASSERT_TRUE(terminal.WaitFor("left=")) << terminal.output();
  terminal.Finish();
  EXPECT_EQ(WithoutErrorLocation(terminal.output()),
            Report("Bad file name") + "\r\n" + kPrompt + "\r\nstatus=255 left=[]\n");
}

TEST_F(KeyPromptTest, CtrlCIsJustAKey) {
  Terminal terminal("\"$TALVEX\" '*.MAK'; echo \"status=$?\"", dir.path());
  ASSERT_TRUE(terminal.WaitFor(kPrompt));
  std::this_thread::sleep_for(300ms);
  terminal.Type("\x03");
  ASSERT_TRUE(terminal.WaitFor("status="));
  terminal.Finish();
  EXPECT_NE(terminal.output().find("\r\nstatus=255\n"), std::string::npos) << terminal.output();
}

TEST_F(KeyPromptTest, TerminalOpenedWithoutBlockingStillWaitsForTheKey) {
  Terminal terminal("\"$TALVEX\" '*.MAK'; echo \"status=$?\"", dir.path(), Terminal::Opened::kNonBlocking);
  ASSERT_TRUE(terminal.WaitFor(kPrompt));
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(terminal.StillRunning()) << "the wait ended without a key";
  terminal.Type("k");
  ASSERT_TRUE(terminal.WaitFor("status="));
  terminal.Finish();
  EXPECT_NE(terminal.output().find(std::string(kPrompt) + "\r\nstatus=255\n"), std::string::npos) << terminal.output();
}

TEST_F(KeyPromptTest, NoPromptWhenStandardOutputIsAFile) {
  Terminal terminal("\"$TALVEX\" '*.MAK' > out.txt; echo \"status=$?\"", dir.path());
  ASSERT_TRUE(terminal.WaitFor("status=", 5s)) << "talvex waited for a key";
  terminal.Finish();
  EXPECT_EQ(terminal.output(), "status=255\n");
  EXPECT_EQ(WithoutErrorLocation(dir.Read("out.txt")), Report("Bad file name"));
}

TEST_F(KeyPromptTest, NoPromptWhenOnlyStandardInputIsRedirected) {
  Terminal terminal("\"$TALVEX\" '*.MAK' < /dev/null; echo \"status=$?\"", dir.path());
  ASSERT_TRUE(terminal.WaitFor("status=", 5s)) << "talvex waited for a key";
  terminal.Finish();
  EXPECT_EQ(WithoutErrorLocation(terminal.output()), Report("Bad file name") + "status=255\n");
}

TEST_F(KeyPromptTest, TerminalModeIsRestoredAfterTheWait) {
  Terminal terminal("stty -g > before; \"$TALVEX\" '*.MAK'; stty -g > after; echo done", dir.path());
  ASSERT_TRUE(terminal.WaitFor(kPrompt));
  std::this_thread::sleep_for(300ms);
  terminal.Type("k");
  ASSERT_TRUE(terminal.WaitFor("done"));
  terminal.Finish();
  EXPECT_EQ(dir.Read("before"), dir.Read("after"));
}

}  // namespace
}  // namespace talvex::e2e
