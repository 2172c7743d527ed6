// The makefile reader of TALVEX.EXE in DOSBox: line ends, special bytes, limits.
#include <gtest/gtest.h>

#include "tests/support/dosbox_session.h"

namespace talvex::testing {
namespace {

// A plain literal would be cut at its first NUL, so the cases that hold one carry the s suffix.
struct Case {
  std::string bytes;
  std::string output;
  int exitStatus;
};

TEST(DosMakefileTest, ReadsLinesAndReportsTheFirstWithoutEquals) {
  using namespace std::string_literals;
  const Case cases[] = {
      {"comp=C:\\RC\r\ngui=1\r\nlib=\\L\r\n", kNoSource, 0},
      {"x=1\r\n# comment\r\n", LineReport(" 2 "), 0},
      {"a=1\r\n\r\nfile=x.c\r\n", LineReport(" 2 "), 0},
      {"x=1\rno equals\r", LineReport(" 2 "), 0},
      {"x=1\nno equals\n", kNoSource, 0},
      {"x=1\n\rno equals\r\n", kNoSource, 0},
      {"x=1\n\0\rno equals\r\n"s, LineReport(" 2 "), 0},
      {"x=1\r\n\0\0"s, LineReport(" 2 "), 0},
      {"x=1\r\nno\0=\r\n"s, kNoSource, 0},
      {"x=1\r\n\x1Ano equals\r\n", kNoSource, 0},
      {"x=1\r\nno \x1A equals\r\n", LineReport(" 2 "), 0},
      {"", kNoSource, 0},
      {"1\r\n", LineReport(" 1 "), 0},
      {"a=\r\nb=\r\nc=\r\nd=\r\ne=\r\nf=\r\ng=\r\nh=\r\ni=\r\nj=\r\nk=\r\nl\r\n", LineReport(" 12 "), 0},
      {"x=" + std::string(32764, 'a') + "\r\nend", LineReport(" 2 "), 0},
      {"x=" + std::string(32765, 'a') + "\r\nend", Report("Illegal function call"), 255},
  };
  DosboxSession session;
  std::vector<std::pair<std::string, std::size_t>> runs;
  for (const Case& c : cases) {
    // All the makefiles share one name and are written before the single Run below, so each case
    // needs its own directory.
    const std::string here = session.NewDirectory();
    session.Write(here + "\\PROJ.MAK", c.bytes);
    runs.emplace_back(here, session.Add({here, " PROJ.MAK", {}}));
  }
  session.Run();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const auto& [here, run] = runs[i];
    ExpectRun(session, run, cases[i].output, cases[i].exitStatus);
    // No case may leave a make.bat behind, whatever its exit status.
    EXPECT_EQ(session.List(here), std::vector<std::string>{"PROJ.MAK"}) << Describe(session.Case(run));
  }
}

}  // namespace
}  // namespace talvex::testing
