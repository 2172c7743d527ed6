#include "driver/build_driver.h"

#include <new>

#include <gtest/gtest.h>

#include "tests/support/in_memory_run.h"

namespace talvex::testing {
namespace {

// A DOS whose command tail cannot be had for lack of memory: operator new
// calls the new handler when it finds none.
class NoMemoryDos : public MemoryDos {
 protected:
  std::string CommandArguments() override {
    std::get_new_handler()();
    return arguments;
  }
};

TEST(BuildDriverTest, NoMemoryForTextIsOutOfStringSpace) {
  NoMemoryDos dos;
  const RunOutcome outcome = RunInMemory(dos, [](Program& program) { RunBuildDriver(program); });
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Out of string space"));
}

}  // namespace
}  // namespace talvex::testing
