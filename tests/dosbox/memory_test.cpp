// Memory left to the compiler while TALVEX.EXE waits for the shell,
// against what is free at the prompt and under the shell alone.
#include <iostream>

#include <gtest/gtest.h>

#include "tests/dosbox/dosbox_session.h"

namespace talvex::testing {
namespace {

// What TALVEX.EXE may keep while the shell runs: its PSP, code and the used
// part of its data segment measured 37,216 bytes; the bound leaves 160
// bytes for growth. A change that keeps more must say so here.
constexpr long kMostKeptBytes = 36 * 1024 + 512;

TEST(DosMemoryTest, TheCompilerGetsAllButTalvexsOwnMemory) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
  session.InstallCompiler(here);
  const std::size_t atPrompt = session.Add({here, "", {}, kRecordingCompiler});
  const std::size_t underShell = session.Add({here, " /C C:\\BIN\\RC.COM", {}, "Z:\\COMMAND.COM"});
  const std::size_t underTalvex = session.Add({here, " PROJ.MAK", {}});
  session.Run();

  const auto bytesFree = [&](std::size_t run) -> long {
    const std::optional<std::string> paragraphs = session.Record(run, "FR");
    if (!paragraphs || paragraphs->size() != 2) return -1;
    return 16L * (static_cast<unsigned char>((*paragraphs)[0]) +
                  256L * static_cast<unsigned char>((*paragraphs)[1]));
  };
  const long prompt = bytesFree(atPrompt), shell = bytesFree(underShell), talvex = bytesFree(underTalvex);
  ASSERT_GT(prompt, 0);
  ASSERT_GT(shell, 0);
  ASSERT_GT(talvex, 0) << session.Result(underTalvex).problem;
  std::cout << "largest block for RC: " << prompt << " bytes at the prompt, " << shell << " under the shell, "
            << talvex << " under TALVEX.EXE and the shell; TALVEX keeps " << shell - talvex << " bytes\n";
  RecordProperty("TalvexKeepsBytes", static_cast<int>(shell - talvex));
  EXPECT_LE(shell - talvex, kMostKeptBytes);
}

}  // namespace
}  // namespace talvex::testing
