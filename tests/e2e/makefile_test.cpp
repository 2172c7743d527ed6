/*
 * Runs the talvex binary on makefiles written byte by byte into a temporary directory and compares
 * its output and exit status. The cases pin where a line ends, which line is reported for lacking
 * an equals sign, and how long or how numerous lines may be.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

class MakefileTest : public ::testing::Test {
 protected:
  RunResult Run(const std::string& bytes) {
    dir.Write("PROJ.MAK", bytes);
    return RunTalvex({.arguments = {"PROJ.MAK"}, .directory = dir.path()});
  }
  TempDir dir;
};

struct Case {
  std::string bytes;
  std::string output;
  int exitStatus;
};

TEST_F(MakefileTest, ReadsLinesAndReportsTheFirstWithoutEquals) {
  // A lone LF ends no line, so "x=1\nno equals\n" is one line with an equals sign; 0x1A ends the
  // input. With "x=" counted, 32766 characters pass and 32767 fail.
  const Case cases[] = {
      {"comp=C:\\RC\r\ngui=1\r\nlib=\\L\r\n", kNoSource, 0},
      {"x=1\r\n# comment\r\n", LineReport(" 2 "), 0},
      {"a=1\r\n\r\nfile=x.c\r\n", LineReport(" 2 "), 0},
      {"x=1\nno equals\n", kNoSource, 0},
      {"x=1\r\n\x1Ano equals\r\n", kNoSource, 0},
      {"", kNoSource, 0},
      {"x=" + std::string(32764, 'a') + "\r\nend", LineReport(" 2 "), 0},
      {"x=" + std::string(32765, 'a') + "\r\nend", Report("Illegal function call"), 255},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(c.bytes);
    EXPECT_EQ(WithoutErrorLocation(result.output), c.output) << c.bytes.substr(0, 40);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
  }
}

TEST_F(MakefileTest, LineNumberStopsAt16777216) {
  {
    std::ofstream file(dir / "PROJ.MAK", std::ios::binary);
    const std::string block = [] {
      std::string lines;
      for (int i = 0; i < 4096; ++i) lines += "x=1\r\n";
      return lines;
    }();
    // 4097 blocks of 4096 lines put "last line" at 16781313, yet 16777216 is reported: a
    // single-precision count gains nothing from adding 1 at 2^24.
    for (int i = 0; i < 16777216 / 4096 + 1; ++i) file << block;
    file << "last line";
  }
  const RunResult result = RunTalvex({.arguments = {"PROJ.MAK"}, .directory = dir.path()});
  EXPECT_EQ(result.output, LineReport(" 1.677722E+07 "));
  EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(MakefileTest, ReadOnlyMakefileIsRead) {
  dir.Write("PROJ.MAK", "x=1\r\nend\r\n", fs::perms::owner_read);
  EXPECT_EQ(RunTalvex({.arguments = {"PROJ.MAK"}, .directory = dir.path()}).output, LineReport(" 2 "));
}

}  // namespace
}  // namespace talvex::testing
