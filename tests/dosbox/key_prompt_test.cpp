// The fatal report's key prompt on DOSBox's screen, with a typist at the
// keyboard: "e" before the program starts, F1 a second later.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/dosbox_session.h"

namespace talvex::testing {
namespace {

const char kPrompt[] = "Press any key to return to system";
const int kTypistKeyTick = 18;

TEST(DosKeyPromptTest, WaitsForAKeyOnlyWhenBothHandlesAreTheConsole) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\A.MAK", "file=a.c\r\n");
  DosCase console{here, " *.MAK", {}};
  console.typist = true;
  const std::size_t prompted = session.Add(console);
  DosCase inputRedirected = console;
  inputRedirected.redirectInput = true;
  const std::size_t notPrompted = session.Add(inputRedirected);
  session.Run();

  const ProgramRun& result = session.Result(prompted);
  ASSERT_TRUE(result.exitStatus) << result.problem;
  EXPECT_EQ(*result.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(result.screen.text), Report("Bad file name") + "\r\n" + kPrompt);
  // The line end after the key, and no key left over: F1's second code went with it.
  EXPECT_EQ(result.screen.cursorRow, 4);
  EXPECT_EQ(result.screen.cursorColumn, 0);
  EXPECT_FALSE(result.screen.keyWaiting);
  EXPECT_GE(result.screen.ticks, kTypistKeyTick) << "the key typed before the prompt ended the wait";

  const ProgramRun& redirected = session.Result(notPrompted);
  ASSERT_TRUE(redirected.exitStatus) << redirected.problem;
  EXPECT_EQ(*redirected.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(redirected.screen.text + "\r\n"), Report("Bad file name"));
  EXPECT_EQ(redirected.screen.cursorRow, 2);
  EXPECT_LT(redirected.screen.ticks, kTypistKeyTick) << "it waited for a key";
}

// A device that is not the console takes the report, and no key is
// waited for: the console is the device whose console bits are set.
// DOSBox has no AUX: it makes a file of that name.
TEST(DosKeyPromptTest, NoKeyIsWaitedForWhenTheReportGoesToAnotherDevice) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\A.MAK", "file=a.c\r\n");
  std::vector<std::size_t> indexes;
  for (const char* device : {"NUL", "PRN"}) {
    DosCase toDevice{here, " *.MAK", {}};
    toDevice.typist = true;
    toDevice.outputDevice = device;
    indexes.push_back(session.Add(toDevice));
  }
  session.Run();

  for (const std::size_t index : indexes) {
    const ProgramRun& result = session.Result(index);
    SCOPED_TRACE(session.Case(index).outputDevice);
    ASSERT_TRUE(result.exitStatus) << result.problem;
    EXPECT_EQ(*result.exitStatus, 255);
    EXPECT_EQ(result.screen.text, "");
    EXPECT_TRUE(result.screen.keyWaiting) << "it read the keyboard";
    EXPECT_LT(result.screen.ticks, kTypistKeyTick) << "it waited for a key";
  }
  EXPECT_EQ(session.List(here), std::vector<std::string>{"A.MAK"}) << "a file took the output";
}

// With the image kept in XMS or EMS and a shell left resident behind the
// block, the resident part reports the delete that failed and waits as
// the run does; without either, the run itself does.
TEST(DosKeyPromptTest, TheReportAfterAShellLeftResidentWaitsForAKeyToo) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
  session.Write(here + "\\RC.BAT", "@del make.bat\r\n");
  DosCase console{here, " proj.mak", {std::string("COMSPEC=") + kResidentShell}};
  console.typist = true;
  const std::size_t prompted = session.Add(console);
  session.Run();

  const ProgramRun& result = session.Result(prompted);
  ASSERT_TRUE(result.exitStatus) << result.problem;
  EXPECT_EQ(*result.exitStatus, 255);
  const std::string report = WithoutErrorLocation(Report("File not found")) + "\r\n" + kPrompt;
  const std::string screen = WithoutErrorLocation(result.screen.text);
  ASSERT_GE(screen.size(), report.size()) << screen;
  EXPECT_EQ(screen.substr(screen.size() - report.size()), report);
  EXPECT_EQ(result.screen.cursorColumn, 0);
  EXPECT_FALSE(result.screen.keyWaiting);
  EXPECT_GE(result.screen.ticks, kTypistKeyTick) << "the key typed before the prompt ended the wait";
}

}  // namespace
}  // namespace talvex::testing
