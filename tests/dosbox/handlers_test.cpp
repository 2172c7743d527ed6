// While the shell runs, the system's handlers and Ctrl-Break setting are
// back: the compiler sees what it sees under the shell without TALVEX.EXE.
#include <cstdio>

#include <gtest/gtest.h>

#include "tests/support/dosbox_session.h"

namespace talvex::testing {
namespace {

// Vectors 0, 4, 23h and 24h as segment:offset, and the Ctrl-Break setting.
std::string Handlers(const std::optional<std::string>& record) {
  if (!record || record->size() != 17) return "no record";
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned char>((*record)[at]) + 256 * static_cast<unsigned char>((*record)[at + 1]);
  };
  std::string text;
  for (std::size_t vector = 0; vector < 4; ++vector) {
    char item[16];
    std::snprintf(item, sizeof item, "%04X:%04X ", word(4 * vector + 2), word(4 * vector));
    text += item;
  }
  return text + "break " + ((*record)[16] ? "on" : "off");
}

TEST(DosHandlersTest, TheSystemsHandlersAreInForceWhileTheShellRuns) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
  session.InstallCompiler(here);
  const std::size_t underShell = session.Add({here, " /C C:\\BIN\\RC.COM", {}, "Z:\\COMMAND.COM"});
  const std::size_t underTalvex = session.Add({here, " PROJ.MAK", {}});
  session.Run();
  ASSERT_NE(Handlers(session.Record(underShell, "VC")), "no record");
  EXPECT_EQ(Handlers(session.Record(underTalvex, "VC")), Handlers(session.Record(underShell, "VC")));
}

}  // namespace
}  // namespace talvex::testing
