// The run under a limit of its address space, from the least that lets
// the loader start it to the least that lets it do the whole job.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/talvex_process.h"
#include "tests/support/temp_dir.h"

namespace talvex::testing {
namespace {

constexpr rlim_t kPage = 4096;
// The status of a process that did not start: the loader found no room.
constexpr int kNotStarted = 127;

class MemoryLimitTest : public ::testing::Test {
 protected:
  MemoryLimitTest() {
    dir.Write("PROJ.MAK", "file=a.c\r\n");
    InstallFixture("record-shell", shellDir / "shell");
  }

  RunResult Run(rlim_t limit) {
    Surroundings limited;
    limited.addressSpaceLimit = limit;
    const std::vector<std::string> environment{"COMSPEC=" + (shellDir / "shell").string(),
                                               "TALVEX_RECORD=" + (shellDir / "run").string()};
    return RunTalvex({{"PROJ.MAK"}, dir.path(), environment, {}}, limited);
  }

  TempDir dir;
  TempDir shellDir;
};

// Out of memory is the report and 255 wherever it happens, from the first
// allocation on, before or after the banner: never an abort. Starting the
// shell without the memory for it is DOS's "Out of memory".
TEST_F(MemoryLimitTest, TooLittleMemoryIsOutOfStringSpace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit leaves";
#endif
#if defined(TALVEX_UNDER_QEMU_USER)
  GTEST_SKIP() << "under qemu-user the limit meets the emulator's own memory, not the program's";
#endif
  rlim_t notStarting = 256 * 1024;
  rlim_t starting = 1024 * 1024 * 1024;
  ASSERT_NE(Run(starting).exitStatus, kNotStarted);
  while (starting - notStarting > kPage) {
    const rlim_t middle = (notStarting + starting) / 2 / kPage * kPage;
    (Run(middle).exitStatus == kNotStarted ? notStarting : starting) = middle;
  }
  const std::set<std::string> reports{Report("Out of string space"), kBanner + Report("Out of string space"),
                                      kBanner + Report("Out of memory")};
  int reported = 0;
  for (rlim_t limit = starting;; limit += kPage) {
    const RunResult result = Run(limit);
    if (result.exitStatus == 0) {
      EXPECT_EQ(result.output, kBanner) << limit;
      break;
    }
    EXPECT_EQ(result.exitStatus, 255) << limit;
    EXPECT_TRUE(reports.contains(WithoutErrorLocation(result.output))) << limit << result.output;
    if (result.exitStatus != 255) break;
    ++reported;
  }
  EXPECT_GT(reported, 0);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROJ.MAK"});
}

}  // namespace
}  // namespace talvex::testing
