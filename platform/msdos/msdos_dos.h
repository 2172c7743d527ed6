// The MS-DOS host: every service is the INT 21h function of that name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/msdos/msdos_calls.h"

namespace talvex::msdos {

class MsdosDos : public Dos {
 public:
  // Turns Ctrl-Break checking off and puts in TALVEX's own handlers; the
  // ends and the shell's run put back what was there.
  explicit MsdosDos(std::uint16_t pspSegment);

  // Read no further than the block's end; a value longer than any path
  // comes back cut one byte past the longest, which names no program either.
  std::optional<std::string> EnvironmentValue(std::string_view name) override;
  int CurrentDrive() override;
  DosStatus CheckDrive(int drive) override;
  DosResult<std::string> CurrentDirectory(int drive) override;
  DosResult<std::size_t> Read(DosHandle handle, char* buffer, std::size_t size) override;
  DosResult<std::size_t> Write(DosHandle handle, std::string_view bytes) override;
  DosResult<std::uint32_t> SeekToEnd(DosHandle handle) override;
  DosStatus Close(DosHandle handle) override;
  bool IsConsole(StandardHandle handle) override;
  void WriteConsole(std::string_view bytes) override;
  void WaitForKey() override;
  DosStatus Execute(std::string_view program, std::string_view commandTail,
                    std::string_view batchFile) override;
  // The longest line and a read of 1 KB behind it: the rest of the 64 KB
  // data segment is for the strings.
  std::size_t ReadBufferSize() override { return 33792; }

 protected:
  std::string CommandArguments() override;
  DosResult<FoundEntry> FindFirstEntry(std::string_view pattern, std::uint8_t attributes,
                                       FindState& state) override;
  DosResult<FoundEntry> FindNextEntry(FindState& state) override;
  DosResult<DosHandle> NativeOpen(std::string_view path, OpenAccess access) override;
  DosResult<DosHandle> NativeCreate(std::string_view path) override;
  DosStatus NativeRemove(std::string_view path) override;
  void EndProcess(int exitStatus) override;

 private:
  // The call with the critical-error record cleared before it.
  DosStatus Call(Registers& registers) const;
  // The call with DS:DX at the path; error 3 for a path DOS cannot take.
  DosStatus CallWithPath(Registers& registers, std::string_view path) const;

  std::uint16_t psp_;
  std::uint8_t dosMajorVersion_;
};

}  // namespace talvex::msdos
