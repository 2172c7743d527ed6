// While the shell runs, the system's handlers and Ctrl-Break setting are
// back: the compiler sees what it sees under the shell without TALVEX.EXE.
// Only Ctrl-C points into the resident part, which hands the child on to
// the system's handler.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/dosbox_session.h"

namespace talvex::testing {
namespace {

// Vectors 0, 4, 23h and 24h as segment:offset, and the Ctrl-Break setting.
std::vector<std::string> Handlers(const std::optional<std::string>& record) {
  if (!record || record->size() != 17) return {"no record"};
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned char>((*record)[at]) + 256 * static_cast<unsigned char>((*record)[at + 1]);
  };
  std::vector<std::string> fields;
  for (std::size_t vector = 0; vector < 4; ++vector) {
    char item[16];
    std::snprintf(item, sizeof item, "%04X:%04X", word(4 * vector + 2), word(4 * vector));
    fields.push_back(item);
  }
  fields.push_back(std::string("break ") + ((*record)[16] ? "on" : "off"));
  return fields;
}

constexpr std::size_t kCtrlC = 2;

// With the Break flag off, as DOSBox starts, and on.
TEST(DosHandlersTest, TheSystemsHandlersAreInForceWhileTheShellRuns) {
  DosboxSession session;
  const std::string here = session.NewDirectory();
  session.Write(here + "\\PROJ.MAK", "file=a.c\r\n");
  session.InstallCompiler(here);
  std::vector<std::size_t> underShell, underTalvex;
  for (const bool breakOn : {false, true}) {
    if (breakOn) session.Add({here, "", {}, kBreakOn});
    underShell.push_back(session.Add({here, " /C C:\\BIN\\RC.COM", {}, "Z:\\COMMAND.COM"}));
    underTalvex.push_back(session.Add({here, " PROJ.MAK", {}}));
  }
  session.Run();
  for (std::size_t i = 0; i < underShell.size(); ++i) {
    SCOPED_TRACE(i ? "break on" : "break off");
    const std::vector<std::string> system = Handlers(session.Record(underShell[i], "VC"));
    std::vector<std::string> seen = Handlers(session.Record(underTalvex[i], "VC"));
    ASSERT_EQ(system.size(), 5u);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(system[4], i ? "break on" : "break off");
    EXPECT_NE(seen[kCtrlC], system[kCtrlC]);
    seen[kCtrlC] = system[kCtrlC];
    EXPECT_EQ(seen, system);
  }
}

}  // namespace
}  // namespace talvex::testing
