// The MS-DOS host: every service is the INT 21h function of that name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/msdos/msdos_calls.h"

namespace talvex {

class MsdosDos : public Dos {
 public:
  // Turns Ctrl-Break checking off and puts in TALVEX's own handlers; the
  // ends and the shell's run put back what was there.
  explicit MsdosDos(std::uint16_t pspSegment);

  std::vector<std::string> environment() override;
  int currentDrive() override;
  DosStatus checkDrive(int drive) override;
  DosResult<std::string> currentDirectory(int drive) override;
  DosResult<DosHandle> open(std::string_view path, OpenAccess access) override;
  DosResult<DosHandle> create(std::string_view path) override;
  DosResult<std::size_t> read(DosHandle handle, char* buffer, std::size_t size) override;
  DosResult<std::size_t> write(DosHandle handle, std::string_view bytes) override;
  DosResult<std::uint32_t> seekToEnd(DosHandle handle) override;
  DosStatus close(DosHandle handle) override;
  DosStatus remove(std::string_view path) override;
  bool isConsole(StandardHandle handle) override;
  void writeConsole(std::string_view bytes) override;
  void waitForKey() override;
  DosStatus execute(std::string_view program, std::string_view commandTail) override;
  // The longest line and a read of 1 KB behind it: the rest of the 64 KB
  // data segment is for the strings.
  std::size_t readBufferSize() override { return 33792; }

 protected:
  std::string commandArguments() override;
  DosResult<std::vector<FoundEntry>> findEntries(std::string_view pattern, std::uint8_t attributes) override;
  void endProcess(int exitStatus) override;

 private:
  static constexpr int kVectorCount = 4;

  // Carry clear: success; else the error, or the fault that the
  // critical-error handler saw.
  DosStatus StatusOf(const msdos_calls::Registers& registers) const;
  // The call with the critical-error record cleared before it.
  DosStatus Call(msdos_calls::Registers& registers) const;
  void InstallOwnState();
  void RestoreSystemState();

  std::uint16_t psp_;
  std::uint8_t dosMajorVersion_;
  std::uint8_t savedBreakChecking_ = 0;
  msdos_calls::FarPointer savedVectors_[kVectorCount];
};

}  // namespace talvex
