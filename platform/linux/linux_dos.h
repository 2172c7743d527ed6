// DOS on Linux, as platform/linux/README.md describes it.
#pragma once

#include <signal.h>

#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/linux/held_directory.h"
#include "platform/linux/lookup.h"
#include "platform/linux/written_file.h"

namespace talvex::linux_host {

class LinuxDos : public ListingDos {
 public:
  LinuxDos(int argc, char** argv);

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
  // Whether the path names make.bat as written: known by its identity, it
  // needs no lookup of the last part.
  bool NamesWritten(std::string_view path);
  // The open, the create and the delete of what a path names, each
  // looked up once.
  DosResult<DosHandle> OpenMapped(std::string_view path, OpenAccess access);
  DosResult<DosHandle> CreateMapped(std::string_view path);
  DosStatus RemoveMapped(std::string_view path);
  // A create over an existing file: taken as make.bat before it is cut.
  DosResult<DosHandle> CreatedOver(const UnixPath& mapped);

  // Joined when asked for: the constructor allocates nothing.
  int argc_;
  char** argv_;
  sigset_t childDefaults_;  // the signals a child starts with at default
  HeldDirectory held_;
  WrittenFile written_{held_};  // make.bat, once written
};

}  // namespace talvex::linux_host
