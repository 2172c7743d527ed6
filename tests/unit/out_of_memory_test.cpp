// Runs out of memory on request: this file replaces the test program's
// operator new, which calls the new handler while `allocationFails` is set.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "tests/support/in_memory_run.h"

namespace {

bool allocationFails = false;

}  // namespace

void* operator new(std::size_t size) {
  for (;;) {
    if (!allocationFails)
      if (void* data = std::malloc(size == 0 ? 1 : size)) return data;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}
void operator delete(void* data) noexcept { std::free(data); }
void operator delete(void* data, std::size_t) noexcept { std::free(data); }

namespace talvex::testing {
namespace {

// While a host's call runs, memory is had as the case says.
class HostCall {
 public:
  explicit HostCall(bool hostHasMemory) : failing_(allocationFails) {
    if (hostHasMemory) allocationFails = false;
  }
  ~HostCall() { allocationFails = failing_; }
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

 private:
  const bool failing_;
};

// Memory runs out when the shell returns, as on DOS when a program the
// shell left resident holds what TALVEX gave away. What the in-memory
// DOS's own calls need stands for a host's memory.
class MemoryGoneAfterShellDos : public MemoryDos {
 public:
  bool hostHasMemory = true;

  DosStatus Execute(std::string_view program, std::string_view commandTail) override {
    const DosStatus status = MemoryDos::Execute(program, commandTail);
    allocationFails = true;
    return status;
  }
  DosStatus Remove(std::string_view path) override {
    const HostCall call(hostHasMemory);
    return MemoryDos::Remove(path);
  }
  void WriteConsole(std::string_view bytes) override {
    const HostCall call(hostHasMemory);
    MemoryDos::WriteConsole(bytes);
  }

 protected:
  DosResult<std::vector<FoundEntry>> FindEntries(std::string_view pattern, std::uint8_t attributes) override {
    const HostCall call(hostHasMemory);
    return MemoryDos::FindEntries(pattern, attributes);
  }
};

struct Case {
  bool hostHasMemory;
  bool consoleHasRoom;  // the console's text takes the report without allocating
  std::string console;
  int exitStatus;
  bool makeBatStays;
};

// The rest of the run after the shell needs no new memory: make.bat is
// deleted and the run ends normally. When a host's call cannot go on, the
// report needs none either; when even the console wants memory, the run
// ends with 255 at once instead of starting the report again and again.
TEST(OutOfMemoryTest, AfterTheShellTheRunNeedsNoNewMemory) {
  const Case cases[] = {
      {true, false, kBanner, 0, false},
      {false, true, kBanner + Report("Out of string space"), 255, true},
      {false, false, kBanner, 255, true},
  };
  for (const Case& c : cases) {
    MemoryGoneAfterShellDos dos;
    dos.hostHasMemory = c.hostHasMemory;
    dos.arguments = "PROJ.MAK";
    dos.directories[2] = "PROJECTS\\PROJ";
    dos.AddFile("C:\\PROJECTS\\PROJ\\PROJ.MAK", "comp=C:\\COMPILER\\RC\r\nfile=main.src\r\n");
    if (c.consoleHasRoom) dos.console.reserve(4096);
    const RunOutcome outcome = RunInMemory(dos, [](Program& program) { RunBuildDriver(program); });
    allocationFails = false;
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.console;
    EXPECT_EQ(WithoutErrorLocation(dos.console), c.console);
    EXPECT_EQ(dos.Find("C:\\PROJECTS\\PROJ\\MAKE.BAT") != nullptr, c.makeBatStays) << c.console;
    EXPECT_EQ(dos.OpenHandles(), 0u);
  }
}

}  // namespace
}  // namespace talvex::testing
