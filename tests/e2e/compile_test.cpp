#include <csignal>

#include <gtest/gtest.h>

#include "tests/e2e/compile_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unicode_locale.h"
#include "tests/support/unnamable_names.h"

namespace talvex::testing {
namespace {

TEST_F(CompileTest, TheWholeExampleThroughTheShell) {
  const RunResult result = Run("comp=C:\\RCW\r\ngui=1\r\nicon=app.ico\r\nfile=main.src\r\n");
  EXPECT_EQ(result.output, kBanner);
  EXPECT_EQ(result.exitStatus, 0);
  // The arguments in brackets, then the directory the shell was started in.
  EXPECT_EQ(Record("shell"), "[/C][make.bat]\n" + dir.path().string() + "\n");
  // With no lib line, -L falls back to the compiler directory, just as -I does. The source comes
  // last.
  EXPECT_EQ(Record("bat"), "C:\\RCW\\RC  -L\"C:\\RCW\" -I\"C:\\RCW\" -GUI -g\"app.ico\" main.src\r\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

TEST_F(CompileTest, DefaultsComeFromTheCurrentDirectory) {
  Run("file=main.src\r\n");
  const std::string here = dir.DosPath();
  EXPECT_EQ(Record("bat"), here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" main.src\r\n");
}

TEST_F(CompileTest, BytesReachMakeBatUnchanged) {
  Run("file=my prog\t\xE4\x01.c\r\nlib=D:\\LIBS\r\ncomp=C:/RCW/\r\n");
  // The order of the makefile's lines does not matter: file comes first there and last here. The
  // backslash in lib comes out as a slash, while comp keeps its final slash and still gets "\RC"
  // after it. The tab, the high byte and the control byte pass through as they are.
  EXPECT_EQ(Record("bat"), "C:/RCW/\\RC  -L\"D:/LIBS\" -I\"C:/RCW/\" my prog\t\xE4\x01.c\r\n");
}

TEST_F(CompileTest, ExistingLongerMakeBatIsReplaced) {
  // The new line is 35 bytes long, so writing over the old file without truncating it would leave
  // 1965 of these bytes behind it.
  dir.Write("make.bat", std::string(2000, 'o'));
  Run("comp=C:\\RC\r\nfile=a.c\r\n");
  EXPECT_EQ(Record("bat"), "C:\\RC\\RC  -L\"C:\\RC\" -I\"C:\\RC\" a.c\r\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

TEST_F(CompileTest, ShellStatusAndKeyboardSignalsDoNotStopTheRun) {
  for (const char* action : {"SHELL_ACTION=fail", "SHELL_ACTION=interrupt"}) {
    // The shell's failure is not talvex's: the exit status stays 0 and make.bat is deleted all the
    // same.
    const RunResult result = Run("file=a.c\r\n", {action});
    EXPECT_EQ(result.output, kBanner) << action;
    EXPECT_EQ(result.exitStatus, 0) << action;
    EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"}) << action;
  }
}

// A stop asked of TALVEX while the shell or RC runs goes to that process;
// TALVEX waits for it, deletes make.bat and dies by the same signal,
// printing nothing more, and the built-in interpreter runs no further line.
TEST_F(CompileTest, StopWhileTheChildRunsIsPassedOnAndEndsTheRunByItsSignal) {
  struct Case {
    int signalNumber;
    const char* name;
    bool stoppedInTheShell;  // else in RC, run by the built-in interpreter
  };
  const Case cases[] = {{SIGTERM, "TERM", false}, {SIGHUP, "HUP", false},   {SIGUSR1, "USR1", false},
                        {SIGUSR2, "USR2", false}, {SIGALRM, "ALRM", false}, {SIGTERM, "TERM", true},
                        {SIGHUP, "HUP", true}};
  InstallFixture("stop-parent", dir / "RC");
  InstallFixture("stop-parent", shellDir / "stopping-shell");
  for (const auto& [signalNumber, name, stoppedInTheShell] : cases) {
    fs::remove(records / "run.stop");
    std::vector<std::string> environment{std::string("STOP_SIGNAL=") + name};
    if (stoppedInTheShell) environment.push_back("COMSPEC=" + (shellDir / "stopping-shell").string());
    const RunResult result = Run("file=a.c\ngui=1\r\n", environment, Shell::kBuiltIn);
    const std::string label = std::string(name) + (stoppedInTheShell ? " in the shell" : " in RC");
    EXPECT_EQ(result.output, kBanner) << label;
    EXPECT_EQ(result.exitStatus, 1000 + signalNumber) << label;
    EXPECT_EQ(Record("stop"), name) << label;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC"})) << label;
  }
}

// The child's start reports an exec that failed as a start that failed.
TEST_F(CompileTest, ProgramThatCannotBeRunIsReportedAsBefore) {
#if defined(TALVEX_UNDER_QEMU_USER)
  GTEST_SKIP() << "qemu-user makes a CLONE_VM child a copy: its exec's error never reaches the parent";
#endif
  dir.Write("RC", "#!/bin/sh\n", fs::perms::owner_read);
  const RunResult interpreted = Run("file=a.c\r\n", {}, Shell::kBuiltIn);
  EXPECT_EQ(interpreted.output, std::string(kBanner) + "Bad command or file name\r\n");
  EXPECT_EQ(interpreted.exitStatus, 0);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC"}));
  const RunResult shell = Run("file=a.c\r\n", {"COMSPEC=" + (dir / "RC").string()}, Shell::kBuiltIn);
  EXPECT_EQ(WithoutErrorLocation(shell.output), kBanner + Report("Illegal function call"));
  EXPECT_EQ(shell.exitStatus, 255);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC", "make.bat"}));
}

// COMSPEC is looked up where the entries are, whatever stands before it.
TEST_F(CompileTest, ShellIsTheFirstEntryNamedComspecInALargeEnvironment) {
  // Near misses with a letter too many at either end. Were one of them taken for COMSPEC,
  // /bin/false would run and leave no record.
  std::vector<std::string> environment{"COMSPECX=/bin/false", "XCOMSPEC=/bin/false", "COMSPEC_=/bin/false"};
  for (int i = 0; i < 1250; ++i)
    environment.push_back(std::string("V").append(std::to_string(10000 + i)).append("=ab"));
  // The 1250 entries take 10 bytes each with their NUL, 12500 in all, and this one takes 32006.
  // RunWith adds the true COMSPEC last, so the search has to get past more than 44000 bytes.
  environment.push_back("HUGE=" + std::string(32000, 'h'));
  const RunResult result = Run("file=a.c\r\n", environment);
  EXPECT_EQ(result.output, kBanner);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Record("shell"), "[/C][make.bat]\n" + dir.path().string() + "\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

// A shell outside the current directory and its ancestors is found from the root.
TEST_F(CompileTest, ShellElsewhereIsFoundFromTheRoot) {
  const RunResult result = Run("file=a.c\r\n", {"COMSPEC=/bin/true"}, Shell::kBuiltIn);
  EXPECT_EQ(result.output, kBanner);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

TEST_F(CompileTest, BuiltInInterpreterRunsTheLineWithoutComspec) {
  InstallFixture("record-rc", dir / "RC");
  const RunResult result = Run("file=main.src\r\nicon=my icon.ico\r\n", {}, Shell::kBuiltIn);
  EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\n");
  EXPECT_EQ(result.exitStatus, 0);
  const std::string here = dir.DosPath();
  // The quotes of make.bat are gone and the icon name with its blank is still one argument, so the
  // interpreter has split the line by its quotes.
  EXPECT_EQ(Record("rc"), "[-L" + here + "][-I" + here + "][-gmy icon.ico][main.src]");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC"}));
}

TEST_F(CompileTest, BuiltInInterpreterFindsTheCompilerByItsShortName) {
  // Lower case here, while make.bat calls it RC: the interpreter has to match the name without
  // regard to case.
  InstallFixture("record-rc", dir / "rc");
  EXPECT_EQ(Run("file=a.c\r\n", {}, Shell::kBuiltIn).output, std::string(kBanner) + "RC ran\n");
}

TEST_F(CompileTest, MissingCompilerIsABadCommandAndMakeBatIsStillDeleted) {
  const RunResult result = Run("comp=Z:\\no\\such\\dir\r\nfile=a.c\r\n", {}, Shell::kBuiltIn);
  // The interpreter did start, so this is only a message from the command. It does not change the
  // exit status, unlike a COMSPEC that names no file.
  EXPECT_EQ(result.output, std::string(kBanner) + "Bad command or file name\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

TEST_F(CompileTest, NoSourceWritesNoMakeBat) {
  const RunResult result = Run("comp=C:\\RC\r\n");
  // No banner comes before this, so the check for a source is made before the banner is printed.
  EXPECT_EQ(result.output, "Error!\r\n No Source File Given\r\n");
  EXPECT_FALSE(Recorded("shell"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

// Another user's entry beside or above the current directory, spelled like
// one of its parts in another case or like the short name it is shown by,
// takes nothing over: the makefile, make.bat and RC are the ones here. Where
// Wine's lookup of the short name shown (an entry of that very name, else the
// first in directory order that answers to it) gives the other entry, a
// shell would run elsewhere, so make.bat is refused before it is written.
TEST_F(CompileTest, EntriesNamedLikeTheCurrentDirectoryTakeNothingOver) {
  // Whom Wine's lookup of the short name gives: no short name is shown, the
  // variant spelled exactly as it, or the entry listed first.
  enum class Shown { kAsItIs, kVariantExactly, kFirstListed };
  const struct {
    std::string name;
    std::string variant;
    Shown shown;
  } cases[] = {
      {"proj", "PROJ", Shown::kAsItIs},
      {"proj", "Proj", Shown::kAsItIs},
      {"my project", "MY_P~A20", Shown::kVariantExactly},
      {"longdirname", "LONG~LBJ", Shown::kAsItIs},
      {"my project", "my_p~a20", Shown::kFirstListed},
      {"my project", "MY PROJECT", Shown::kFirstListed},
      {"proj x820", "proj x180", Shown::kFirstListed},
  };
  TempDir elsewhere;
  elsewhere.Write("PROJ.MAK", "file=decoy.c\r\n");
  elsewhere.Write("make.bat", "keep\r\n");
  elsewhere.Write("RC", "#!/bin/sh\necho decoy ran\n", fs::perms::owner_all);
  for (const auto& [name, variant, shown] : cases) {
    const fs::path project = dir / name;
    fs::create_directory(project);
    InstallFixture("record-rc", project / "RC");
    fs::create_directory_symlink(elsewhere.path(), dir / variant);
    const RunResult result =
        RunWith("file=a.c\r\n", {.arguments = {"proj.mak"}, .directory = project}, Shell::kBuiltIn);
    if (shown == Shown::kVariantExactly ||
        (shown == Shown::kFirstListed && fs::directory_iterator(dir.path())->path().filename() == variant)) {
      EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error"))
          << name << " " << variant;
      EXPECT_FALSE(fs::exists(project / "make.bat")) << name << " " << variant;
      EXPECT_FALSE(Recorded("rc")) << name << " " << variant;
    } else {
      EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\n") << name << " " << variant;
      EXPECT_TRUE(Record("rc").ends_with("[a.c]")) << name << " " << variant;
    }
    EXPECT_EQ(elsewhere.List(), (std::vector<std::string>{"PROJ.MAK", "RC", "make.bat"}));
    EXPECT_EQ(elsewhere.Read("make.bat"), "keep\r\n");
    fs::remove_all(project);
    fs::remove(dir / variant);
    fs::remove(records / "run.rc");
  }
}

// The compiler directory as the makefile spells it is the one used, though
// a variant in another case sorts first.
TEST_F(CompileTest, CompilerDirectorySpelledExactlyIsTheOneRun) {
  dir.Write("TOOLS/RC", "#!/bin/sh\necho decoy ran\n", fs::perms::owner_all);
  fs::create_directory(dir / "tools");
  InstallFixture("record-rc", dir / "tools" / "RC");
  const RunResult result = Run("comp=" + dir.DosPath() + "\\tools\r\nfile=a.c\r\n", {}, Shell::kBuiltIn);
  EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\n");
}

// ".." leaves a part by its place in the name, as DOS and Wine take it:
// LINK\.. is the directory that holds the link, not the parent of where the
// link points, whether the compiler's directory, the shell or a path from
// the root says so.
TEST_F(CompileTest, DotDotAfterALinkIsTheDirectoryThatHoldsIt) {
  InstallFixture("record-rc", dir / "RC");
  TempDir elsewhere;
  elsewhere.Write("RC", "#!/bin/sh\necho decoy ran\n", fs::perms::owner_all);
  fs::create_directory(elsewhere / "sub");
  fs::create_directory_symlink(elsewhere / "sub", dir / "link");
  const struct {
    std::string makefile;
    std::vector<std::string> environment;
  } cases[] = {
      {"comp=link\\..\r\nfile=a.c\r\n", {}},
      {"comp=" + dir.DosPath() + "\\link\\..\r\nfile=a.c\r\n", {}},
      {"file=a.c\r\n", {"COMSPEC=link\\..\\RC"}},
      {"file=a.c\r\n", {"COMSPEC=/../.." + dir.path().string() + "/link/../RC"}},
  };
  for (const auto& [makefile, environment] : cases) {
    const RunResult result = Run(makefile, environment, Shell::kBuiltIn);
    EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\n")
        << makefile << ::testing::PrintToString(environment);
    EXPECT_EQ(result.exitStatus, 0);
  }
}

// Shown as Wine lists it, so make.bat is one line that means the same to
// Wine's cmd.
TEST_F(CompileTest, ADirectoryDosCannotNameIsShownByItsWineShortName) {
  if (!HasUnicodeLocale()) GTEST_SKIP() << kNoUnicodeLocale;
  // What a line broken at the LF would run instead.
  dir.Write("a", "#!/bin/sh\necho decoy ran\n", fs::perms::owner_all);
  for (const auto& [name, shortName] : testing::ShortNamedNames()) {
    const fs::path project = dir / name;
    fs::create_directory(project);
    InstallFixture("record-rc", project / "RC");
    const RunResult result =
        RunWith("file=a.c\r\n", {.arguments = {"proj.mak"}, .directory = project}, Shell::kBuiltIn);
    EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\n") << name;
    const std::string here = dir.DosPath() + "\\" + shortName;
    EXPECT_EQ(Record("rc"), "[-L" + here + "][-I" + here + "][a.c]") << name;
    EXPECT_EQ(RunWith("file=a.c\r\n", {.arguments = {"proj.mak"}, .directory = project}).exitStatus, 0)
        << name;
    EXPECT_EQ(Record("bat"), here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n") << name;
    EXPECT_EQ(fs::directory_iterator(project)->path().filename(), "PROJ.MAK") << name;
    fs::remove_all(project);
  }
}

// Wine shows byte 7Fh as itself, so make.bat does too.
TEST_F(CompileTest, ADirectoryNameWithByte7FIsShownAsItIs) {
  fs::create_directory(dir / "del\x7F");
  const RunResult result = RunWith("file=a.c\r\n", {.arguments = {"proj.mak"}, .directory = dir / "del\x7F"});
  EXPECT_EQ(result.output, kBanner);
  const std::string here = dir.DosPath() + "\\del\x7F";
  EXPECT_EQ(Record("bat"), here + "\\RC  -L\"" + here + "\" -I\"" + here + "\" a.c\r\n");
}

// Where Wine knows the directory by no name a DOS path can hold (a control
// byte, "\\" or ":"), no shell can be given it: make.bat is refused after
// the banner. The makefile read is the one in the directory itself, not
// the one a "\\" in its name would split the path into.
TEST_F(CompileTest, ADirectoryWineKnowsByNoDosNameRefusesMakeBat) {
  dir.Write("x/y/PROJ.MAK", "no equals\r\n");
  for (const auto& [name, wineShortName, standIn] : testing::kNamesWithoutDosShortName) {
    const fs::path project = dir / name;
    fs::create_directory(project);
    InstallFixture("record-rc", project / "RC");
    for (const Shell shell : {Shell::kStandIn, Shell::kBuiltIn}) {
      const RunResult result =
          RunWith("file=a.c\r\n", {.arguments = {"proj.mak"}, .directory = project}, shell);
      EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Path/File access error")) << name;
      EXPECT_EQ(result.exitStatus, 255) << name;
      EXPECT_FALSE(Recorded("shell") || Recorded("rc")) << name;
      EXPECT_FALSE(fs::exists(project / "make.bat")) << name;
    }
    fs::remove_all(project);
  }
}

TEST_F(CompileTest, BuiltInInterpreterRunsEveryLineOfMakeBat) {
  InstallFixture("record-rc", dir / "RC");
  // Only CR LF ends a makefile line, so this is a single file value holding three LFs. In make.bat
  // they break the command into four lines: the compiler call, "gui=1", a blank one and
  // "icon=x.ico". The first runs RC, the blank one prints nothing and the other two are bad
  // commands. No -GUI or -g reaches RC, as those settings were never read as such.
  const RunResult result = Run("file=a.c\ngui=1\n\nicon=x.ico\r\n", {}, Shell::kBuiltIn);
  EXPECT_EQ(result.output,
            std::string(kBanner) + "RC ran\nBad command or file name\r\nBad command or file name\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  const std::string here = dir.DosPath();
  EXPECT_EQ(Record("rc"), "[-L" + here + "][-I" + here + "][a.c]");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "RC"}));
}

// Each line's program is looked up once the line before it has run: a
// program that an earlier line made is found.
TEST_F(CompileTest, BuiltInInterpreterFindsAProgramAnEarlierLineMade) {
  InstallFixture("record-rc", dir / "RC");
  const RunResult result = Run("file=a.c\nZ:\\bin\\cp RC TOOL\nTOOL\r\n", {}, Shell::kBuiltIn);
  EXPECT_EQ(result.output, std::string(kBanner) + "RC ran\nRC ran\n");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(CompileTest, AConsoleWhoseReaderHasGoneLosesTheTextAndTheRunGoesOn) {
  const std::pair<std::string, int> cases[] = {{"file=a.c\r\n", 0}, {"file=a.c\r\nno equals\r\n", 0}};
  for (const auto& [makefile, exitStatus] : cases) {
    EXPECT_EQ(RunWith(makefile, {.arguments = {"proj.mak"}, .directory = dir.path()}, Shell::kStandIn,
                      {.outputReaderGone = true})
                  .exitStatus,
              exitStatus)
        << makefile;
  }
  // The banner had no reader either, so this shows that a failed write to the console did not end
  // the run before the shell.
  EXPECT_TRUE(Recorded("shell"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

TEST_F(CompileTest, SignalsIgnoredAtStartStayIgnoredForTheShell) {
#if defined(TALVEX_UNDER_QEMU_USER)
  GTEST_SKIP() << "qemu-user catches every signal itself, so what it starts finds none ignored";
#endif
  constexpr unsigned long long kInterruptAndQuit = (1ull << (SIGINT - 1)) | (1ull << (SIGQUIT - 1));
  constexpr unsigned long long kHangUpAndTerminate = (1ull << (SIGHUP - 1)) | (1ull << (SIGTERM - 1));
  constexpr unsigned long long kBrokenPipe = 1ull << (SIGPIPE - 1);
  const std::pair<std::vector<int>, unsigned long long> cases[] = {
      {{}, 0}, {{SIGINT, SIGQUIT}, kInterruptAndQuit}, {{SIGHUP, SIGTERM}, kHangUpAndTerminate}};
  for (const auto& [ignored, expected] : cases) {
    const RunOptions options{
        .arguments = {"proj.mak"}, .directory = dir.path(), .environment = {"SHELL_ACTION=signals"}};
    EXPECT_EQ(RunWith("file=a.c\r\n", options, Shell::kStandIn, {.ignoredSignals = ignored}).exitStatus, 0);
    const unsigned long long shellIgnores = std::stoull(Record("ignored"), nullptr, 16);
    EXPECT_EQ(shellIgnores & (kInterruptAndQuit | kHangUpAndTerminate | kBrokenPipe), expected) << expected;
  }
}

TEST_F(CompileTest, FullDiskKeepsWhatWasWrittenAndRunsNothing) {
  const RunResult result =
      RunWith("file=" + std::string(1000, 's') + "\r\n",
              {.arguments = {"proj.mak"}, .directory = dir.path(), .fileSizeLimit = 100});
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Disk full"));
  EXPECT_EQ(result.exitStatus, 255);
  // The makefile is written before talvex starts under the limit, so only make.bat is cut short.
  // The part that fitted stays on the disk.
  EXPECT_EQ(fs::file_size(dir / "make.bat"), 100u);
  EXPECT_FALSE(Recorded("shell"));
}

TEST_F(CompileTest, ComspecNamingNoFileLeavesMakeBat) {
  // kBuiltIn only keeps RunWith from adding its own COMSPEC; the one given here is set, so the
  // built-in interpreter is not used.
  const RunResult result = Run("file=a.c\r\n", {"COMSPEC=Z:\\no\\such\\shell"}, Shell::kBuiltIn);
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Illegal function call"));
  EXPECT_EQ(result.exitStatus, 255);
  // Deleting comes after the shell, so a shell that cannot start leaves make.bat in place.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "make.bat"}));
}

// A shell that cannot start for want of a process is out of memory, as DOS
// says when EXEC finds no room; make.bat is left, as after any failed start.
TEST_F(CompileTest, NoProcessLeftForTheShellIsOutOfMemory) {
#if defined(TALVEX_UNDER_QEMU_USER)
  GTEST_SKIP() << "qemu-user starts a thread of its own, which a limit of one process refuses";
#endif
  fs::permissions(dir.path(), fs::perms::all);  // the run's own user writes make.bat there
  std::vector<std::string> environment{"COMSPEC=/bin/sh"};
#if defined(__SANITIZE_ADDRESS__)
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");  // the leak check needs a process of its own
#endif
  // A copy the run's own user can reach, wherever the build lies.
  const TempDir bin;
  fs::copy_file(TALVEX_BINARY, bin / "talvex");
  fs::permissions(bin.path(), fs::perms::all);
  dir.Write("PROJ.MAK", "file=a.c\r\n");
  const RunResult result =
      RunProcess({(bin / "talvex").string(), "proj.mak"},
                 {.directory = dir.path(), .environment = environment}, {.processLimit = 1});
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Out of memory"));
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROJ.MAK", "make.bat"}));
}

TEST_F(CompileTest, LineOf32768BytesIsIllegal) {
  // The makefile line is 32765 bytes, still short enough to be read. The command adds 15 bytes of
  // fixed text and the directory three times, which takes it past 32767, so the error comes after
  // the banner and before any make.bat exists.
  const RunResult result = Run("file=" + std::string(32760, 's') + "\r\n");
  EXPECT_EQ(WithoutErrorLocation(result.output), kBanner + Report("Illegal function call"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

}  // namespace
}  // namespace talvex::testing
