// The fatal report's key prompt, on a real pseudo-terminal.
#include <chrono>

#include <gtest/gtest.h>

#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"

namespace talvex::testing {
namespace {

using namespace std::chrono_literals;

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
  ASSERT_TRUE(terminal.WaitForKeyWait()) << "a key typed before the prompt ended the wait";
  terminal.Type("\x1b[11~");  // F1
  ASSERT_TRUE(terminal.WaitFor("left=")) << terminal.output();
  terminal.Finish();
  EXPECT_EQ(WithoutErrorLocation(terminal.output()),
            Report("Bad file name") + "\r\n" + kPrompt + "\r\nstatus=255 left=[]\n");
}

TEST_F(KeyPromptTest, CtrlCIsJustAKey) {
  Terminal terminal("\"$TALVEX\" '*.MAK'; echo \"status=$?\"", dir.path());
  ASSERT_TRUE(terminal.WaitFor(kPrompt));
  ASSERT_TRUE(terminal.WaitForKeyWait()) << terminal.output();
  terminal.Type("\x03");
  ASSERT_TRUE(terminal.WaitFor("status="));
  terminal.Finish();
  EXPECT_NE(terminal.output().find("\r\nstatus=255\n"), std::string::npos) << terminal.output();
}

// On a terminal as it starts, where Ctrl-C is a signal key: typed in the
// pause before the wait, it is thrown away with the keys before it, never
// an end; the shell line lives through the Ctrl-C sent to all it runs.
TEST_F(KeyPromptTest, CtrlCInThePauseEndsNothing) {
  // The pause is short: a Ctrl-C that a loaded machine delivers only after
  // it is the key, which ends the run as a key does; that round is run again.
  for (int round = 0; round < 5; ++round) {
    Terminal terminal("trap : INT; \"$TALVEX\" '*.MAK'; echo \"status=$?\"", dir.path(),
                      Terminal::Mode::kAsATerminalStarts);
    ASSERT_TRUE(terminal.WaitFor(kPrompt)) << terminal.output();
    ASSERT_TRUE(terminal.WaitForPause()) << terminal.output();
    terminal.Type("\x03");
    if (!terminal.WaitForKeyWait()) {
      ASSERT_TRUE(terminal.WaitFor("status=255")) << "Ctrl-C ended the run: " << terminal.output();
      continue;
    }
    terminal.Type("k");
    ASSERT_TRUE(terminal.WaitFor("status=")) << terminal.output();
    terminal.Finish();
    // The terminal puts a CR before each LF it passes on.
    const std::string& output = terminal.output();
    EXPECT_EQ(output.substr(std::min(output.find(kPrompt), output.size())),
              std::string(kPrompt) + "\r\r\nstatus=255\r\n");
    return;
  }
  FAIL() << "no Ctrl-C reached the pause in five rounds";
}

TEST_F(KeyPromptTest, TerminalOpenedWithoutBlockingStillWaitsForTheKey) {
  Terminal terminal("\"$TALVEX\" '*.MAK'; echo \"status=$?\"", dir.path(), Terminal::Mode::kRaw,
                    Terminal::Opened::kNonBlocking);
  ASSERT_TRUE(terminal.WaitFor(kPrompt));
  ASSERT_TRUE(terminal.WaitForKeyWait()) << "the wait ended without a key";
  terminal.Type("k");
  ASSERT_TRUE(terminal.WaitFor("status="));
  terminal.Finish();
  EXPECT_NE(terminal.output().find(std::string(kPrompt) + "\r\nstatus=255\n"), std::string::npos)
      << terminal.output();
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
  ASSERT_TRUE(terminal.WaitForKeyWait());
  terminal.Type("k");
  ASSERT_TRUE(terminal.WaitFor("done"));
  terminal.Finish();
  EXPECT_EQ(dir.Read("before"), dir.Read("after"));
}

}  // namespace
}  // namespace talvex::testing
