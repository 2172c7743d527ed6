// talvex.exe's key prompt under Wine, on a real pseudo-terminal in the
// mode a terminal starts in, where Ctrl-C is a signal to Wine.
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"

namespace talvex::testing {
namespace {

using namespace std::chrono_literals;

class WineKeyPromptTest : public ::testing::Test {
 protected:
  WineKeyPromptTest() { dir.Write("A.MAK", "file=a.c\r\n"); }

  // The key ends the run with 255 after the prompt's line end.
  void ExpectEndedByTheKey(Terminal& terminal) {
    ASSERT_TRUE(terminal.WaitFor("status=", 20s)) << terminal.output();
    terminal.Finish();
    const std::string& output = terminal.output();
    const std::size_t prompt = output.find(kPrompt);
    ASSERT_NE(prompt, std::string::npos) << output;
    EXPECT_LT(output.find("\r\n", prompt), output.find("status=", prompt)) << output;
    EXPECT_NE(output.find("status=255", prompt), std::string::npos) << output;
  }

  TempDir dir;
};

// The shell outlives the Ctrl-C that the terminal sends to all it runs.
const char kLine[] = "trap : INT; wine \"$TALVEX\" '*.MAK'; echo \"status=$?\"";

TEST_F(WineKeyPromptTest, CtrlCIsJustAKey) {
  Terminal terminal(kLine, dir.path(), Terminal::Mode::kAsATerminalStarts);
  ASSERT_TRUE(terminal.WaitFor(kPrompt, 30s)) << terminal.output();
  terminal.TypeUntil("\x03", "status=");
  ExpectEndedByTheKey(terminal);
}

// Whether any process has the file open.
bool IsOpen(const fs::path& file) {
  std::error_code ignored;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", ignored))
    for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", ignored))
      if (fs::read_symlink(fd.path(), ignored) == file) return true;
  return false;
}

// Until its first output Ctrl-C ends talvex.exe, as it ends any program:
// here while it reads a makefile that takes minutes. The status is Wine's.
TEST_F(WineKeyPromptTest, CtrlCBeforeTheFirstOutputEndsTheRun) {
  std::ofstream(dir / "BIG.MAK").close();
  fs::resize_file(dir / "BIG.MAK", std::uintmax_t{200} << 30);  // a hole: no line ends
  Terminal terminal("trap : INT; wine \"$TALVEX\" big.mak; echo \"status=$?\"", dir.path(),
                    Terminal::Mode::kAsATerminalStarts);
  for (int tries = 0; tries < 300 && !IsOpen(dir / "BIG.MAK"); ++tries) std::this_thread::sleep_for(100ms);
  terminal.Type("\x03");
  ASSERT_TRUE(terminal.WaitFor("status=", 20s)) << terminal.output();
  terminal.Finish();
  // The terminal's echo of the key, and nothing from talvex.exe.
  EXPECT_EQ(terminal.output().substr(0, terminal.output().find("status=")), "^C");
}

TEST_F(WineKeyPromptTest, CtrlCFromTheReportOnIsNoEnd) {
  Terminal terminal(kLine, dir.path(), Terminal::Mode::kAsATerminalStarts);
  ASSERT_TRUE(terminal.WaitFor("Bad file name", 30s)) << terminal.output();
  // In the pause before the wait it is thrown away; in the wait, a key.
  terminal.Type("\x03");
  terminal.TypeUntil("k", "status=");
  ExpectEndedByTheKey(terminal);
}

TEST_F(WineKeyPromptTest, KeysTypedBeforeThePromptAreThrownAway) {
  Terminal terminal(kLine, dir.path(), Terminal::Mode::kAsATerminalStarts);
  terminal.Type("early");
  ASSERT_TRUE(terminal.WaitFor(kPrompt, 30s)) << terminal.output();
  // Wine shows no sign of the wait's start: a while is all there is.
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(terminal.StillRunning()) << "a key typed before the prompt ended the wait";
  terminal.TypeUntil("k", "status=");
  ExpectEndedByTheKey(terminal);
}

TEST_F(WineKeyPromptTest, AKeyTypedWhileTheShellRunsDoesNotEndTheWait) {
  // The compiler deletes make.bat, so the run ends in a report, and waits
  // for the test to have typed.
  dir.Write("RC.BAT",
            "@echo off\r\ndel make.bat\r\necho x> ran.txt\r\n:wait\r\nif not exist typed.txt goto wait\r\n");
  Terminal terminal("trap : INT; wine \"$TALVEX\" a.mak; echo \"status=$?\"", dir.path(),
                    Terminal::Mode::kAsATerminalStarts);
  for (int tries = 0; tries < 300 && !fs::exists(dir / "ran.txt"); ++tries)
    std::this_thread::sleep_for(100ms);
  terminal.Type("k");
  std::this_thread::sleep_for(200ms);
  dir.Write("typed.txt", "");
  ASSERT_TRUE(terminal.WaitFor(kPrompt, 30s)) << terminal.output();
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(terminal.StillRunning()) << "a key typed while the shell ran ended the wait";
  terminal.TypeUntil("k", "status=");
  ExpectEndedByTheKey(terminal);
}

}  // namespace
}  // namespace talvex::testing
