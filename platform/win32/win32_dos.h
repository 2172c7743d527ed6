// DOS on Windows: drives, directories and attributes are Windows' own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/win32/held_directory.h"
#include "platform/win32/written_file.h"

namespace talvex::win32 {

// Keeps the state that the calls share: the held directory that paths are resolved against, the
// file being written, and the table of open handles. The public calls work on drives, handles and
// the console; the protected ones supply the steps that take a path or end the program.
class Win32Dos : public ListingDos {
 public:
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

 protected:
  std::string CommandArguments() override;
  DosResult<std::vector<FoundEntry>> FindEntries(std::string_view pattern, std::uint8_t attributes) override;
  DosResult<DosHandle> NativeOpen(std::string_view path, OpenAccess access) override;
  DosResult<DosHandle> NativeCreate(std::string_view path) override;
  DosStatus NativeRemove(std::string_view path) override;
  void EndProcess(int exitStatus) override;

 private:
  DosResult<DosHandle> Adopt(const DosResult<void*>& opened);
  void* Native(DosHandle handle) const;

  HeldDirectory held_;
  // Built from `held_`, which must stay declared above it: members are initialized in the order of
  // their declaration.
  WrittenFile written_{held_};

  // A null entry is free for the next open. Entries are not erased, since that would renumber the
  // handles after them.
  std::vector<void*> handles_;  // DOS handle 5 is the first entry
};

}  // namespace talvex::win32
