// The whole driver against the in-memory DOS with a fuzzed makefile and
// fuzzed faults: every run ends through exactly one of the two ends, with
// its files closed; nothing but make.bat is written or deleted; make.bat
// is gone after every normal end that ran the shell.
#include <map>
#include <string>

#include "driver/build_driver.h"
#include "fuzz/check.h"
#include "tests/support/in_memory_run.h"

namespace talvex::fuzz {
using testing::MemoryDos;
using testing::Operation;

namespace {

constexpr char kBatchFile[] = "C:\\WORK\\MAKE.BAT";

DosStatus FaultFrom(std::uint8_t kind) {
  const DosStatus faults[] = {
      DosStatus::Failure(dos_error::kFileNotFound),
      DosStatus::Failure(dos_error::kPathNotFound),
      DosStatus::Failure(dos_error::kTooManyOpenFiles),
      DosStatus::Failure(dos_error::kAccessDenied),
      DosStatus::Failure(dos_error::kAccessDenied, dos_error::kSharingViolation),
      DosStatus::Failure(dos_error::kAccessDenied, dos_error::kCannotMakeEntry),
      DosStatus::Failure(dos_error::kNotEnoughMemory),
      DosStatus::Critical(critical_error::kDriveNotReady, true),
      DosStatus::Critical(critical_error::kUnknownMedia, true),
      DosStatus::Critical(critical_error::kWriteProtected, true),
      DosStatus::Critical(critical_error::kWriteFault, true),
      DosStatus::Critical(critical_error::kDataError, true),
  };
  return faults[kind % std::size(faults)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  MemoryDos dos;
  dos.directories[2] = "WORK";
  dos.arguments = " p.mak";
  dos.AddFile("C:\\WORK\\P.MAK", std::string(reinterpret_cast<const char*>(data) + 3, size - 3));
  dos.AddFile("C:\\WORK\\KEEP.TXT", "kept");
  // First byte: the operation that fails, if any; second: how; third: the
  // state of make.bat and what the shell does to it.
  const std::uint8_t operation = data[0] % 16, kind = data[1], state = data[2];
  if (operation <= static_cast<std::uint8_t>(Operation::kExecute))
    dos.faults[static_cast<Operation>(operation)] = FaultFrom(kind);
  if (state & 1) dos.AddFile(kBatchFile, "old contents", (state & 2) ? dos_attribute::kReadOnly : 0);
  if (state & 4) dos.freeSpace = kind;
  dos.env = {(state & 8) ? "COMSPEC=C:\\SHELL.EXE" : "PATH=C:\\"};
  const std::uint8_t action = (state >> 4) % 4;
  dos.runner = [&dos, action](std::string_view, std::string_view) {
    if (action == 1) dos.entries.erase(kBatchFile);
    if (action == 2) dos.entries[kBatchFile].attributes = dos_attribute::kHidden;
    if (action == 3) dos.entries[kBatchFile].attributes = dos_attribute::kReadOnly;
    return DosStatus::Success();
  };
  auto before = dos.entries;
  const testing::RunOutcome outcome =
      testing::RunInMemory(dos, [](Program& program) { RunBuildDriver(program); });

  Check(outcome.ended && (outcome.exitStatus == 0 || outcome.exitStatus == 255));
  Check(dos.OpenHandles() == 0);
  auto after = dos.entries;
  before.erase(kBatchFile);
  after.erase(kBatchFile);
  Check(before.size() == after.size());
  for (const auto& [path, entry] : before) {
    const auto found = after.find(path);
    Check(found != after.end() && found->second.data == entry.data &&
          found->second.attributes == entry.attributes);
  }
  if (outcome.exitStatus == 0 && !dos.executed.empty()) Check(dos.Find(kBatchFile) == nullptr);
  if (outcome.exitStatus == 255) {
    const std::string console = testing::WithoutErrorLocation(dos.console);
    Check(console.size() >= 2 && console.compare(console.size() - 2, 2, "\r\n") == 0);
    Check(console.find(" in module TALVEX   at address SSSS:OOOO\r\n") != std::string::npos);
  }
  return 0;
}

}  // namespace talvex::fuzz
