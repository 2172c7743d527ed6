// Runs out of memory on request: this file replaces the test program's
// operator new, which calls the new handler for the sizes in `failing`.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "driver/build_driver.h"
#include "tests/support/in_memory_run.h"

namespace {

// Allocations of `from` to `to` bytes fail.
struct FailingSizes {
  std::size_t from;
  std::size_t to;
};
constexpr FailingSizes kNone{SIZE_MAX, 0};
constexpr FailingSizes kAll{0, SIZE_MAX};
FailingSizes failing = kNone;

template <class Attempt>
void* AllocateOrHandle(std::size_t size, Attempt attempt) {
  for (;;) {
    if (size < failing.from || size > failing.to)
      if (void* data = attempt()) return data;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrHandle(size, [size] { return std::malloc(size == 0 ? 1 : size); });
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  return AllocateOrHandle(size,
                          [=] { return std::aligned_alloc(align, (size + align - 1) / align * align); });
}
// The array forms too, as a sanitizer would otherwise take them over.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* data) noexcept { std::free(data); }
void operator delete(void* data, std::size_t) noexcept { std::free(data); }
void operator delete(void* data, std::align_val_t) noexcept { std::free(data); }
void operator delete(void* data, std::size_t, std::align_val_t) noexcept { std::free(data); }
void operator delete[](void* data) noexcept { std::free(data); }
void operator delete[](void* data, std::size_t) noexcept { std::free(data); }
void operator delete[](void* data, std::align_val_t) noexcept { std::free(data); }
void operator delete[](void* data, std::size_t, std::align_val_t) noexcept { std::free(data); }

namespace talvex::testing {
namespace {

// A DOS whose command tail cannot be had for lack of memory: operator new
// calls the new handler when it finds none. No text operation asked, so
// the location is the new handler's own.
class NoMemoryDos : public MemoryDos {
 protected:
  std::string CommandArguments() override {
    std::get_new_handler()();
    return arguments;
  }
};

TEST(OutOfMemoryTest, NoMemoryForTextIsOutOfStringSpace) {
  NoMemoryDos dos;
  const RunOutcome outcome = RunInMemory(dos, [](Program& program) { RunBuildDriver(program); });
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(WithoutErrorLocation(dos.console), Report("Out of string space"));
}

// While a host's call runs, memory is had as the case says.
class HostCall {
 public:
  explicit HostCall(bool hostHasMemory) : failing_(failing) {
    if (hostHasMemory) failing = kNone;
  }
  ~HostCall() { failing = failing_; }
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

 private:
  const FailingSizes failing_;
};

// Memory runs out when the shell returns, as on DOS when a program the
// shell left resident holds what TALVEX gave away. What the in-memory
// DOS's own calls need stands for a host's memory.
class MemoryGoneAfterShellDos : public MemoryDos {
 public:
  bool hostHasMemory = true;

  DosStatus Execute(std::string_view program, std::string_view commandTail,
                    std::string_view batchFile) override {
    const DosStatus status = MemoryDos::Execute(program, commandTail, batchFile);
    failing = kAll;
    return status;
  }
  void WriteConsole(std::string_view bytes) override {
    const HostCall call(hostHasMemory);
    MemoryDos::WriteConsole(bytes);
  }

 protected:
  DosStatus NativeRemove(std::string_view path) override {
    const HostCall call(hostHasMemory);
    return MemoryDos::NativeRemove(path);
  }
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
    failing = kNone;
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.console;
    EXPECT_EQ(WithoutErrorLocation(dos.console), c.console);
    EXPECT_EQ(dos.Find("C:\\PROJECTS\\PROJ\\MAKE.BAT") != nullptr, c.makeBatStays) << c.console;
    EXPECT_EQ(dos.OpenHandles(), 0u);
  }
}

// The location of the report of a run in which allocations of `sizes` fail.
std::string ReportedLocation(MemoryDos& dos, FailingSizes sizes) {
  failing = sizes;
  RunInMemory(dos, [](Program& program) { RunBuildDriver(program); });
  failing = kNone;
  std::smatch location;
  EXPECT_TRUE(std::regex_search(dos.console, location, std::regex(" at address (\\S+)\r\n"))) << dos.console;
  return location[1].str();
}

std::string LocationOfRun(const std::string& makefile, FailingSizes sizes) {
  MemoryDos dos;
  dos.arguments = "P.MAK";
  dos.AddFile("C:\\P.MAK", makefile);
  return ReportedLocation(dos, sizes);
}

// Out of memory reports the call that asked for the memory: the join of
// the make.bat line reports the location its "Illegal function call" has,
// and a piece's join, the value of a line and the read buffer each their
// own. A value of 20,000 bytes takes 20,001, its icon piece 20,008, the
// line about 20,030; the read buffer more than 33,000.
TEST(OutOfMemoryTest, ReportsTheCallThatAskedForMemory) {
  const std::string big(20000, 'x');
  const std::string value = LocationOfRun("file=" + big + "\r\n", {20001, 20005});
  const std::string iconJoin = LocationOfRun("file=a.c\r\nicon=" + big + "\r\n", {20006, 20100});
  const std::string lineJoin = LocationOfRun("file=" + big + "\r\n", {20010, 30000});
  const std::string buffer = LocationOfRun("file=a.c\r\n", {33000, SIZE_MAX});
  NoMemoryDos noTail;
  const std::string handler = ReportedLocation(noTail, kNone);
  EXPECT_EQ(lineJoin, LocationOfRun("file=" + std::string(32761, 'x') + "\r\n", kNone));
  EXPECT_EQ((std::set<std::string>{value, iconJoin, lineJoin, buffer, handler}).size(), 5u);
}

}  // namespace
}  // namespace talvex::testing
