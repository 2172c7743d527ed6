// DOS on Windows: drives, directories and attributes are Windows' own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/held_directory.h"

namespace talvex::win32 {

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
  DosResult<DosHandle> Adopt(void* handle);
  void* Native(DosHandle handle) const;
  // Whether the opened file is the entry the path names, in the directory
  // it names (the held one, for a name in it).
  bool IsTheEntry(void* file, const WindowsPath& resolved) const;
  // Why an opened file is not DOS's to use, or success: a device or pipe
  // is no file; a name that two entries answer to names neither; what is
  // written is a plain file, the entry the path names.
  DosStatus Refusal(void* file, const WindowsPath& resolved, OpenAccess access) const;
  // Whether the path names the entry make.bat was written as, in the held directory.
  bool IsNamedWritten(const WindowsPath& resolved) const;
  // Whether the opened file is the one written, as the entry the path
  // names (make.bat by the name it was written as).
  bool IsStillWritten(void* file, const WindowsPath& resolved) const;

  HeldDirectory held_;
  WrittenFile written_;

  std::vector<void*> handles_;  // DOS handle 5 is the first entry
};

}  // namespace talvex::win32
